/*
 * Puts the canvas, its problem text and a bar of size and zoom controls together and keeps them in
 * step. The view holds the canvas size: a chosen preset or typed side goes to SetCanvasSize, and
 * the view's CanvasSizeChanged comes back to ShowSize, which updates the controls with their
 * signals blocked so that the round ends there. The zoom buttons trigger the view's own actions,
 * and the label follows ZoomChanged.
 */
#include "app/CanvasArea.h"

#include "app/CanvasView.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Name is only marked for translation here; the constructor passes it to tr when it fills the
// list.
struct TSizePreset {
    const char* Name;
    QSize Size;
};
// The first is the preview's size of old, the renderer's default.
const TSizePreset SizePresets[] = {{QT_TRANSLATE_NOOP("TCanvasArea", "Preview"), {592, 163}},
                                   {QT_TRANSLATE_NOOP("TCanvasArea", "Social card"), {1200, 630}},
                                   {QT_TRANSLATE_NOOP("TCanvasArea", "Thumbnail"), {1280, 720}},
                                   {QT_TRANSLATE_NOOP("TCanvasArea", "Square"), {1080, 1080}},
                                   {QT_TRANSLATE_NOOP("TCanvasArea", "Badge"), {800, 400}}};
// The list entry after the presets, 5 for five of them. The constructor adds the presets in array
// order and Custom last, so an index below this one is valid in both the list and the array.
constexpr int CustomIndex = int(std::size(SizePresets));
// As large as the export dialog's sizes.
constexpr int LargestSide = 8192;

} // namespace

TCanvasArea::TCanvasArea(QWidget* Parent)
    : QWidget(Parent), FView(new TCanvasView(this)), FProblem(new QLabel(this)),
      FSizes(new QComboBox(this)), FWidth(new QSpinBox(this)), FHeight(new QSpinBox(this)),
      FZoom(new QLabel(this)) {
    setObjectName(QStringLiteral("CanvasArea"));
    FProblem->setObjectName(QStringLiteral("PreviewProblem"));
    FProblem->setStyleSheet(QStringLiteral("color: #b00020;"));
    FProblem->setWordWrap(true);
    FProblem->hide();

    FSizes->setObjectName(QStringLiteral("CanvasSizeList"));
    for (const TSizePreset& Preset : SizePresets)
        FSizes->addItem(tr("%1 \u2014 %2 \u00d7 %3")
                            .arg(tr(Preset.Name))
                            .arg(Preset.Size.width())
                            .arg(Preset.Size.height()));
    FSizes->addItem(tr("Custom"));
    FSizes->setToolTip(tr("The canvas's size in pixels: what Save as Image writes at the "
                          "canvas's size"));
    for (QSpinBox* Side : {FWidth, FHeight}) {
        Side->setRange(1, LargestSide);
        Side->setSuffix(tr(" px"));
        Side->hide();
    }
    FWidth->setObjectName(QStringLiteral("CanvasWidthSpinEdit"));
    FHeight->setObjectName(QStringLiteral("CanvasHeightSpinEdit"));
    FWidth->setToolTip(tr("The canvas's width in pixels"));
    FHeight->setToolTip(tr("The canvas's height in pixels"));
    FZoom->setObjectName(QStringLiteral("ZoomLevel"));
    // Wide enough for the largest zoom step, so that the buttons beside the label do not shift as
    // its text changes.
    FZoom->setMinimumWidth(FZoom->fontMetrics().horizontalAdvance(QStringLiteral("1600 %")));
    FZoom->setAlignment(Qt::AlignCenter);

    auto* Bar = new QHBoxLayout;
    Bar->setContentsMargins(0, 0, 0, 0);
    Bar->addWidget(FSizes);
    Bar->addWidget(FWidth);
    Bar->addWidget(FHeight);
    Bar->addStretch();
    // The empty name marks the place of the zoom label, between the minus and plus buttons.
    for (const char* Name : {"ZoomOut", "", "ZoomIn", "Fit", "ActualSize"}) {
        if (*Name == '\0') {
            Bar->addWidget(FZoom);
            continue;
        }
        auto* Button = new QToolButton(this);
        Button->setDefaultAction(FView->Action(QLatin1String(Name)));
        Button->setObjectName(QLatin1String(Name) + QStringLiteral("Button"));
        Bar->addWidget(Button);
    }
    // A tool button takes its text from its default action, so changing the action changes the
    // button. The tool tips were set separately and keep the full names.
    FView->Action(QStringLiteral("ZoomIn"))->setText(QStringLiteral("+"));
    FView->Action(QStringLiteral("ZoomOut"))->setText(QStringLiteral("\u2212"));

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FView, 1);
    Layout->addWidget(FProblem);
    Layout->addLayout(Bar);

    connect(FSizes, &QComboBox::currentIndexChanged, this, &TCanvasArea::ChooseSize);
    for (QSpinBox* Side : {FWidth, FHeight})
        connect(Side, &QSpinBox::valueChanged, this, [this] {
            // The sides drive the canvas only while Custom is chosen; with a preset they are
            // hidden and just mirror its size.
            if (FSizes->currentIndex() == CustomIndex)
                FView->SetCanvasSize(QSize(FWidth->value(), FHeight->value()));
        });
    connect(FView, &TCanvasView::CanvasSizeChanged, this, &TCanvasArea::ShowSize);
    connect(FView, &TCanvasView::ZoomChanged, this,
            [this](double Zoom) { FZoom->setText(tr("%1 %").arg(std::lround(Zoom * 100))); });
    // The view signals changes only, so its starting size and zoom are shown by hand.
    ShowSize(FView->CanvasSize());
    FZoom->setText(tr("%1 %").arg(std::lround(FView->Zoom() * 100)));
}

void TCanvasArea::ShowProblem(const QString& Problem) {
    FProblem->setText(Problem);
    FProblem->setVisible(!Problem.isEmpty());
}

// Choosing Custom reveals the sides but leaves the canvas at its present size, as a starting point
// for typing.
void TCanvasArea::ChooseSize(int Index) {
    const bool Custom = Index == CustomIndex;
    FWidth->setVisible(Custom);
    FHeight->setVisible(Custom);
    // The index is -1 when the list has no current entry, which must not reach the array.
    if (Index >= 0 && !Custom)
        FView->SetCanvasSize(SizePresets[Index].Size);
}

void TCanvasArea::ShowSize(QSize Size) {
    // The list names the preset of this size, else Custom with its sides.
    const QSignalBlocker BlockList(FSizes), BlockWidth(FWidth), BlockHeight(FHeight);
    // With a preset current, 1200 x 630 selects entry 1 and 1201 x 630, which matches none,
    // selects Custom.
    int Index = CustomIndex;
    for (int I = 0; I < CustomIndex; ++I)
        if (SizePresets[I].Size == Size)
            Index = I;
    if (FSizes->currentIndex() != CustomIndex) // a size being typed stays Custom
        FSizes->setCurrentIndex(Index);
    FWidth->setValue(Size.width());
    FHeight->setValue(Size.height());
    // The blocked list cannot call ChooseSize, so the sides are shown or hidden here.
    FWidth->setVisible(FSizes->currentIndex() == CustomIndex);
    FHeight->setVisible(FSizes->currentIndex() == CustomIndex);
}
