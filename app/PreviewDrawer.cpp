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

QImage TPreviewDrawer::Draw(const TRequest& Request, QStringList* Clipped) {
    SetRandSeed(0);
    TExportPicture Drawn;
    const TDesign Whole = KeptComposition(Request.Design);
    if (Whole.IsComposition()) {
        // Every picture path the window keeps is whole: no folder to find them from.
        std::vector<std::string> Cut;
        DrawComposition(Whole, UnicodeString(), Request.Settings, Whole.Transparent, Drawn, &Cut);
        if (Clipped != nullptr)
            for (const std::string& Said : Cut)
                *Clipped << QString::fromStdString(Said);
    } else {
        DrawForExport(Request.Design, Request.Texture.get(), Request.Settings,
                      Request.Design.Transparent, Drawn);
    }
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
        {
            std::unique_lock Lock(FMutex);
            FWake.wait(Lock, [this] { return FStop || FPending.has_value(); });
            if (FStop)
                return;
            Job = std::move(*FPending);
            FPending.reset();
            Serial = FPendingSerial;
        }
        QImage Picture;
        QStringList Clipped;
        QString Problem;
        try {
            Picture = Draw(Job, &Clipped);
        } catch (const std::exception& Error) { // the engine's errors and a lack of memory
            Problem = QString::fromLocal8Bit(Error.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, Serial, Picture, Clipped, Problem] {
                Answer(Serial, Picture, Clipped, Problem);
            },
            Qt::QueuedConnection);
    }
}

void TPreviewDrawer::Answer(uint64_t Serial, const QImage& Picture, const QStringList& Clipped,
                            const QString& Problem) {
    if (Serial != FRequested)
        return; // a newer request is on its way
    FAnswered = Serial;
    if (Problem.isEmpty())
        emit Drawn(Picture, Clipped);
    else
        emit Failed(Problem);
    emit Answered();
}
