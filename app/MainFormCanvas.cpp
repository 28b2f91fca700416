// The main window's centre: the canvas between the form and the styles, with
// splitters between them, and the drawing of its pictures away from the
// window's thread.
#include "app/CanvasArea.h"
#include "app/CanvasView.h"
#include "app/LayerDrag.h"
#include "app/LayerPointer.h"
#include "app/MainForms.h"
#include "app/PresetsPanel.h"
#include "app/WindowStatus.h"
#include "app/WorkArea.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QSplitter>

#include <algorithm>
#include <cmath>

namespace {

QString ClippedNote(const QStringList& Clipped) {
    // The renderer's "layer 2: the text ... is cut at the box", as a sentence.
    QString Note = Clipped.join(QStringLiteral("; "));
    Note[0] = Note[0].toUpper();
    return Note.endsWith(u'.') ? Note : Note + u'.';
}

// The scale the canvas is drawn at: fractional ratios at the next whole
// scale, smoothed down.
int FullScale(const TCanvasView& View) {
    return std::clamp(int(std::ceil(View.devicePixelRatioF() - 0.01)), 1, 4);
}

// The scale a layer on the move is drawn at: no finer than the zoom shows
// it, so that it keeps up with the pointer; its release draws it at the full
// scale.
int MovingScale(const TCanvasView& View) {
    return std::clamp(int(std::lround(View.Zoom() * View.devicePixelRatioF())), 1, FullScale(View));
}

} // namespace

TCanvasView& TMainForm::Canvas() const {
    return FCanvas->View();
}

void TMainForm::CreateCanvas() {
    Ui::TMainForm& Ui = *FUi;
    FCanvas = new TCanvasArea(this);
    FCanvas->setContentsMargins(0, 11, 0, 0);
    // The gallery's tab first: the styles' least width counts it.
    CreatePresets();
    auto* Work = new TWorkArea(CreateLayers(), Ui.StylesArea, this);
    Work->SetCanvas(&Canvas(), Canvas().CanvasSize());
    connect(&Canvas(), &TCanvasView::CanvasSizeChanged, Work,
            [this, Work](QSize Size) { Work->SetCanvas(&Canvas(), Size); });
    auto* Panels = new QSplitter(Qt::Horizontal, this);
    Panels->setObjectName(QStringLiteral("PanelSplitter"));
    Panels->setChildrenCollapsible(false);
    Ui.WindowLayout->removeWidget(Ui.SeedForm);
    Ui.WindowLayout->removeWidget(Ui.StylesArea);
    Panels->addWidget(Ui.SeedForm);
    Panels->addWidget(Work);
    Panels->setStretchFactor(0, 0);
    Panels->setStretchFactor(1, 1);
    Ui.WindowLayout->addWidget(Panels, 1);

    // The label holds the design as the renderer's does; it is never shown,
    // so it never draws: the drawer draws the canvas.
    const QSize Size = Canvas().CanvasSize();
    FPreviewLabel->SetBounds(1, 1, Size.width(), Size.height());
    FDrawer = std::make_unique<TPreviewDrawer>();
    connect(FDrawer.get(), &TPreviewDrawer::LayersPlaced, FPointer, &TLayerPointer::SetBoxes);
    FDrag = std::make_unique<TLayerDrag>(Canvas(), *FDrawer);
    connect(&Canvas(), &TCanvasView::ZoomChanged, FDrag.get(),
            [this] { FDrag->Rescale(MovingScale(Canvas())); });
    connect(FDrag.get(), &TLayerDrag::Rested, this,
            [this] { RequestPreview(DesignFromControls()); });
    connect(FDrag.get(), &TLayerDrag::Refused, this,
            [this](const TDesign& Moved) { RequestPreview(Moved, FPointer->Dragging()); });
    connect(FDrawer.get(), &TPreviewDrawer::Drawn, this,
            [this](const QImage& Picture, const QStringList& Clipped) {
                Canvas().SetPicture(Picture);
                ShowPreviewProblem(QString());
                // A text cut at its box is drawn, so it is said in the bar alone.
                if (!Clipped.isEmpty())
                    FStatus->SetProblem(ClippedNote(Clipped));
            });
    // A design the engine refuses (a text too large to draw) is said under
    // the canvas, not in a message box at every key; the bare canvas shows.
    connect(FDrawer.get(), &TPreviewDrawer::Failed, this, [this](const QString& Problem) {
        Canvas().SetPicture(QImage());
        ShowPreviewProblem(Problem);
    });
    // A layer on the move keeps moving, drawn again for the screen.
    connect(&Canvas(), &TCanvasView::DensityChanged, this, [this] {
        if (FDrag->Active())
            FDrag->Rescale(MovingScale(Canvas()));
        else
            RequestPreview(DesignFromControls());
    });
    connect(&Canvas(), &TCanvasView::CanvasSizeChanged, this, [this](QSize Size) {
        FPreviewLabel->SetBounds(1, 1, Size.width(), Size.height());
        RequestPreview(DesignFromControls());
    });
}

TRenderSettings TMainForm::PreviewSettings(int Scale) const {
    TRenderSettings Settings;
    Settings.Width = FPreviewLabel->ClientWidth();
    Settings.Height = FPreviewLabel->ClientHeight();
    Settings.Quality = FPreviewLabel->Effect().Quality();
    Settings.Scale = Scale;
    return Settings;
}

const TPicture* TMainForm::TexturePicture() const {
    const TPicture& Texture = FPreviewLabel->Effect().FontEffect().Texture().Picture();
    return Texture.Graphic() != nullptr ? &Texture : nullptr;
}

TPreviewDrawer::TRequest TMainForm::PreviewRequest(const TDesign& Design, int Scale) const {
    TPreviewDrawer::TRequest Request{Design, nullptr, PreviewSettings(Scale)};
    // The worker draws from a copy: the window may load another picture meanwhile.
    if (const TPicture* Texture = TexturePicture()) {
        auto Copy = std::make_shared<TPicture>();
        Copy->Assign(Texture);
        Request.Texture = std::move(Copy);
    }
    return Request;
}

void TMainForm::RequestPreview(const TDesign& Design, bool Moving) {
    // The gallery's thumbnails show the selected text layer's text in its
    // font; with a picture selected, the last text's.
    if (FPresets != nullptr && !FLayers.SelectedIsPicture())
        FPresets->DesignChanged(TLayerStack::LayerOf(Design, FLayers.Selected()));
    // A composition's canvas has its own size; the size's change draws it.
    const QSize Shown = Canvas().CanvasSize();
    const QSize Own(Design.CanvasWidth > 0 ? Design.CanvasWidth : Shown.width(),
                    Design.CanvasHeight > 0 ? Design.CanvasHeight : Shown.height());
    if (Own != Shown) {
        Canvas().SetCanvasSize(Own);
        return;
    }
    if (FDrag->Active()) {
        if (Moving && FDrag->Show(Design))
            return;
        FDrag->End();
    }
    const int Scale = Moving ? MovingScale(Canvas()) : FullScale(Canvas());
    FDrawer->Request(PreviewRequest(Design, Scale));
}

void TMainForm::BeginMove(const TDesign& Whole) {
    FDrag->Begin(PreviewRequest(Whole, MovingScale(Canvas())), FLayers.Selected(), CanvasSize());
}

void TMainForm::ShowPreviewProblem(const QString& Problem) {
    FCanvas->ShowProblem(Problem);
    if (FStatus != nullptr)
        FStatus->SetProblem(Problem);
}
