#include "app/PreviewDrawer.h"

#include "document/Composition.h"
#include "document/KeptLayers.h"
#include "engine/Random.h"
#include "platform/pictures/Picture.h"

#include <QMetaObject>

#include <exception>

TPreviewDrawer::TPreviewDrawer(QObject* Parent) : QObject(Parent) {
    for (int I = 0; I < 2; ++I)
        FWorkers.emplace_back([this] { Work(); });
}

TPreviewDrawer::~TPreviewDrawer() {
    {
        const std::lock_guard Lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    // Answers they posted and that were not delivered go with this object.
    for (std::thread& Worker : FWorkers)
        Worker.join();
}

void TPreviewDrawer::Request(TRequest Request) {
    {
        const std::lock_guard Lock(FMutex);
        FPending = std::move(Request);
        FPendingSerial = ++FRequested;
    }
    FWake.notify_one();
}

uint64_t TPreviewDrawer::RequestParts(TRequest Request, int Index) {
    uint64_t Serial = 0;
    {
        const std::lock_guard Lock(FMutex);
        FPendingParts.emplace(std::move(Request), Index);
        Serial = ++FPartsSerial;
    }
    FWake.notify_one();
    return Serial;
}

bool TPreviewDrawer::CanDrawParts(const TRequest& Request, int Index) {
    // Refused sections kept as they stood are drawn whole, to say why.
    return Index >= 0 && !HoldsKeptLayers(Request.Design) && Request.Design.IsComposition() &&
           ::CanDrawParts(Request.Design, Request.Settings, size_t(Index));
}

namespace {

// Straight RGBA as the canvas composes it: premultiplied.
QImage Premultiplied(const TRgbaImage& Straight) {
    if (Straight.Empty())
        return QImage();
    return QImage(Straight.Pixels.data(), Straight.Width, Straight.Height, Straight.Width * 4,
                  QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

std::optional<TPreviewDrawer::TParts> TPreviewDrawer::DrawParts(const TRequest& Request,
                                                                int Index) {
    if (!CanDrawParts(Request, Index))
        return std::nullopt;
    SetRandSeed(0);
    TCompositionParts Drawn;
    if (!DrawCompositionParts(Request.Design, UnicodeString(), Request.Settings,
                              Request.Design.Transparent, size_t(Index), Drawn))
        return std::nullopt;
    TParts Parts;
    Parts.Scale = std::max(Request.Settings.Scale, 1);
    Parts.Below = Drawn.Below.HasAlpha
                      ? Premultiplied(Drawn.Below.Rgba)
                      : Drawn.Below.Opaque.Image().convertToFormat(QImage::Format_RGB32);
    Parts.Layer = Premultiplied(Drawn.Layer);
    Parts.LayerAt = QPoint(Drawn.LayerAt.X, Drawn.LayerAt.Y);
    Parts.Above = Premultiplied(Drawn.Above);
    Parts.AboveAt = QPoint(Drawn.AboveAt.X, Drawn.AboveAt.Y);
    return Parts;
}

void TPreviewDrawer::DrawPicture(const TRequest& Request, bool WantAlpha, TExportPicture& Drawn,
                                 QStringList* Clipped, QList<QRect>* Boxes) {
    SetRandSeed(0);
    // The window holds a composition as designs; sections it had to keep
    // as they stood (refused ones) are read here, to say why.
    const bool Kept = HoldsKeptLayers(Request.Design);
    const TDesign& Whole = Kept ? KeptComposition(Request.Design) : Request.Design;
    if (Whole.IsComposition()) {
        // Every picture path the window keeps is whole: no folder to find them from.
        std::vector<std::string> Cut;
        std::vector<TRect> Stand;
        DrawComposition(Whole, UnicodeString(), Request.Settings, WantAlpha, Drawn, &Cut, nullptr,
                        &Stand);
        if (Clipped != nullptr)
            for (const std::string& Said : Cut)
                *Clipped << QString::fromStdString(Said);
        if (Boxes != nullptr)
            for (const TRect& Box : Stand)
                *Boxes << QRect(QPoint(Box.Left, Box.Top), QPoint(Box.Right - 1, Box.Bottom - 1));
    } else {
        DrawForExport(Request.Design, Request.Texture.get(), Request.Settings, WantAlpha, Drawn);
        if (Boxes != nullptr && !Request.Settings.FitMargin) {
            // Layer 1 alone, centred as the preview centres it.
            const int Scale = std::max(Request.Settings.Scale, 1);
            const TSize Text = DesignTextBox(Request.Design, Request.Settings);
            const QSize Size((Text.cx + Scale - 1) / Scale, (Text.cy + Scale - 1) / Scale);
            *Boxes << QRect(QPoint((Request.Settings.Width - Size.width()) / 2,
                                   (Request.Settings.Height - Size.height()) / 2),
                            Size);
        }
    }
}

QImage TPreviewDrawer::Draw(const TRequest& Request, QStringList* Clipped, QList<QRect>* Boxes) {
    TExportPicture Drawn;
    DrawPicture(Request, Request.Design.Transparent, Drawn, Clipped, Boxes);
    QImage Picture = Drawn.HasAlpha
                         ? QImage(Drawn.Rgba.Pixels.data(), Drawn.Rgba.Width, Drawn.Rgba.Height,
                                  Drawn.Rgba.Width * 4, QImage::Format_RGBA8888)
                               .copy()
                         : Drawn.Opaque.Image().convertToFormat(QImage::Format_RGB32);
    Picture.setDevicePixelRatio(std::max(Request.Settings.Scale, 1));
    return Picture;
}

void TPreviewDrawer::Work() {
    for (;;) {
        TRequest Job;
        uint64_t Serial = 0;
        std::optional<int> PartsOf;
        {
            std::unique_lock Lock(FMutex);
            FWake.wait(Lock, [this] {
                return FStop || FPending.has_value() || FPendingParts.has_value();
            });
            if (FStop)
                return;
            // A layer's parts first: a drag waits for them.
            if (FPendingParts) {
                Job = std::move(FPendingParts->first);
                PartsOf = FPendingParts->second;
                FPendingParts.reset();
                Serial = FPartsSerial;
            } else {
                Job = std::move(*FPending);
                FPending.reset();
                Serial = FPendingSerial;
            }
        }
        if (PartsOf) {
            std::optional<TParts> Parts;
            try {
                Parts = DrawParts(Job, *PartsOf);
            } catch (const std::exception&) { // drawn whole instead, which says why
            }
            QMetaObject::invokeMethod(
                this, [this, Serial, Parts] { emit PartsDrawn(Serial, Parts); },
                Qt::QueuedConnection);
            continue;
        }
        QImage Picture;
        QStringList Clipped;
        QList<QRect> Boxes;
        QString Problem;
        try {
            Picture = Draw(Job, &Clipped, &Boxes);
        } catch (const std::exception& Error) { // the engine's errors and a lack of memory
            Problem = QString::fromLocal8Bit(Error.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, Serial, Picture, Clipped, Boxes, Problem] {
                Answer(Serial, Picture, Clipped, Boxes, Problem);
            },
            Qt::QueuedConnection);
    }
}

void TPreviewDrawer::Answer(uint64_t Serial, const QImage& Picture, const QStringList& Clipped,
                            const QList<QRect>& Boxes, const QString& Problem) {
    // A picture older than the one shown is dropped. One newer but already
    // stale is shown while the newest is drawn, so that a change made without
    // pause (a layer dragged) moves on the canvas instead of waiting for the
    // pointer to stop.
    const bool Newest = Serial == FRequested;
    if (Serial <= FShown || (!Newest && !Problem.isEmpty())) {
        if (Newest && Serial > FAnswered) { // skipped: answered all the same
            FAnswered = Serial;
            emit Answered();
        }
        return;
    }
    FShown = Serial;
    if (Problem.isEmpty()) {
        emit LayersPlaced(Boxes);
        emit Drawn(Picture, Clipped);
    } else {
        emit Failed(Problem);
    }
    if (Newest) {
        FAnswered = Serial;
        emit Answered();
    }
}
