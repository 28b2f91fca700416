// The main window's layers: the list beside the canvas and its commands, the
// selected layer's placement and picture panels, and selecting and moving
// layers on the canvas. Each change is one named step of the undo history;
// choosing a layer is none.
#include "app/CanvasArea.h"
#include "app/CanvasView.h"
#include "app/DesignDocument.h"
#include "app/LayerDrag.h"
#include "app/LayerFields.h"
#include "app/LayerPointer.h"
#include "app/LayersPanel.h"
#include "app/MainForms.h"
#include "app/StylesPanel.h"
#include "document/PictureLayer.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Merges a run of nudges of one layer into one step, apart from the form's ids.
constexpr int NudgeMergeId = 0x100000;
// How long after the last nudge the layer is drawn with the rest again, in
// milliseconds: longer than the keyboard's repeat.
constexpr int NudgeRest = 250;

const QString PictureFilter =
    QObject::tr("All pictures (*.png *.jpg *.jpeg *.svg *.webp *.gif *.bmp);;"
                "Portable Network Graphics (*.png);;JPEG Image File (*.jpg *.jpeg);;"
                "Scalable Vector Graphics (*.svg);;WebP Image (*.webp);;GIF Image (*.gif);;"
                "Bitmaps (*.bmp);;All files (*)");

std::vector<TLayerFields::TField> PlacementFields() {
    using F = TLayerFields::TField;
    const QString Tip = QObject::tr("Where the layer's anchor stands on the canvas, in pixels; "
                                    "\"centre\": the canvas's centre");
    F X{QObject::tr("X:"), QObject::tr("X"), Tip, &TDesign::X};
    X.Minimum = -100000, X.Maximum = 100000;
    X.SpecialText = QObject::tr("centre"), X.Special = TDesign::Centred;
    F Y = X;
    Y.Label = QObject::tr("Y:"), Y.Step = QObject::tr("Y"), Y.Whole = &TDesign::Y;
    F Anchor{QObject::tr("Anchor:"), QObject::tr("Anchor"),
             QObject::tr("The point of the layer's box that stands at X, Y"), &TDesign::Anchor};
    Anchor.Choices = {QObject::tr("Centre"),       QObject::tr("Top left"),
                      QObject::tr("Top"),          QObject::tr("Top right"),
                      QObject::tr("Left"),         QObject::tr("Right"),
                      QObject::tr("Bottom left"),  QObject::tr("Bottom"),
                      QObject::tr("Bottom right"), QObject::tr("Centre of the arc")};
    F Width{QObject::tr("Box width:"), QObject::tr("Box Width"),
            QObject::tr("The width of the box the layer fits into, in pixels"), &TDesign::BoxWidth};
    Width.Minimum = 1, Width.Maximum = 100000;
    Width.SpecialText = QObject::tr("none"), Width.Special = 0;
    F Height = Width;
    Height.Label = QObject::tr("Box height:"), Height.Step = QObject::tr("Box Height");
    Height.Tip = QObject::tr("The height of the box the layer fits into, in pixels");
    Height.Whole = &TDesign::BoxHeight;
    F Shrink{QObject::tr("Shrink:"), QObject::tr("Shrink"),
             QObject::tr("Make the text smaller until it fits its box")};
    Shrink.Flag = &TDesign::Shrink;
    F MinSize{QObject::tr("Smallest size:"), QObject::tr("Smallest Size"),
              QObject::tr("The smallest font size Shrink goes to"), &TDesign::MinSize};
    MinSize.Minimum = 1, MinSize.Maximum = 200;
    return {X, Y, Anchor, Width, Height, Shrink, MinSize};
}

std::vector<TLayerFields::TField> PictureFields() {
    using F = TLayerFields::TField;
    F Image{QObject::tr("Picture:"), QObject::tr("Layer Picture"),
            QObject::tr("The layer's picture (PNG, JPEG, SVG, WebP, GIF, BMP)")};
    Image.File = &TDesign::Picture;
    F Width{QObject::tr("Width:"), QObject::tr("Picture Width"),
            QObject::tr("The picture's width in pixels; \"auto\": the box's, else its own"),
            &TDesign::PictureWidth};
    Width.Minimum = 1, Width.Maximum = 16384;
    Width.SpecialText = QObject::tr("auto"), Width.Special = 0;
    F Height = Width;
    Height.Label = QObject::tr("Height:"), Height.Step = QObject::tr("Picture Height");
    Height.Tip = QObject::tr("The picture's height in pixels; \"auto\": the box's, else its own");
    Height.Whole = &TDesign::PictureHeight;
    F Fit{QObject::tr("Fit:"), QObject::tr("Fit"),
          QObject::tr("How the picture fills its width and height"), &TDesign::Fit};
    Fit.Choices = {QObject::tr("Contain"), QObject::tr("Cover"), QObject::tr("Stretch")};
    F Alpha{QObject::tr("Opacity:"), QObject::tr("Picture Opacity"),
            QObject::tr("The picture's opacity, 0 to 100 %"), &TDesign::PictureAlpha};
    Alpha.Minimum = 0, Alpha.Maximum = 100;
    F Shape{QObject::tr("Shape:"), QObject::tr("Shape"), QObject::tr("The picture's outline"),
            &TDesign::Shape};
    Shape.Choices = {QObject::tr("Rectangle"), QObject::tr("Circle"), QObject::tr("Rounded")};
    F Radius{QObject::tr("Radius:"), QObject::tr("Radius"),
             QObject::tr("The rounded corners' radius, in pixels"), &TDesign::Radius};
    Radius.Minimum = 0, Radius.Maximum = 10000;
    return {Image, Width, Height, Fit, Alpha, Shape, Radius};
}

// Reads FileName as a layer's picture is read (the texture's checks and
// budget); the reader's message when it cannot be.
QString PictureProblem(const QString& FileName) {
    try {
        TPicture Picture;
        LoadLayerPicture(FileName.toStdU16String(), Picture);
    } catch (const Exception& Error) {
        return QString::fromStdString(Error.Message());
    }
    return QString();
}

// The canvas and the layers' column beside it. It asks for no more width
// than the canvas alone would, so that the window opens as wide as before
// and the canvas gives the column its room.
class TCanvasBeside : public QSplitter {
public:
    using QSplitter::QSplitter;
    QSize sizeHint() const override {
        const QSize Whole = QSplitter::sizeHint();
        return QSize(std::min(Whole.width(), widget(0)->sizeHint().width()), Whole.height());
    }
};

// The layers' column: narrow, so that the canvas keeps the width.
class TLayersColumn : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override {
        return QSize(std::max(minimumWidth(), fontMetrics().averageCharWidth() * 30),
                     QWidget::sizeHint().height());
    }
};

} // namespace

QWidget* TMainForm::CreateLayers() {
    auto* Column = new TLayersColumn(this);
    Column->setObjectName(QStringLiteral("LayersColumn"));
    auto* Stack = new QVBoxLayout(Column);
    Stack->setContentsMargins(0, 11, 0, 0);
    FLayersPanel = new TLayersPanel(Column);
    FPlacement = new TLayerFields(tr("Placement"), PlacementFields(), 500, Column);
    FPlacement->setObjectName(QStringLiteral("PlacementPanel"));
    FPicturePanel = new TLayerFields(tr("Picture"), PictureFields(), 520, Column);
    FPicturePanel->setObjectName(QStringLiteral("PicturePanel"));
    auto* Panels = new QWidget(Column);
    auto* PanelStack = new QVBoxLayout(Panels);
    PanelStack->setContentsMargins(0, 0, 0, 0);
    // A picture's own settings first, where a small screen shows them unscrolled.
    PanelStack->addWidget(FPicturePanel);
    PanelStack->addWidget(FPlacement);
    PanelStack->addStretch(1);
    auto* Scroller = new QScrollArea(Column);
    Scroller->setObjectName(QStringLiteral("LayerPanelsScroller"));
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setWidgetResizable(true);
    Scroller->setWidget(Panels);
    Stack->addWidget(FLayersPanel, 2);
    Stack->addWidget(Scroller, 3);
    Column->setMinimumWidth(150);
    Scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Scroller->setMinimumWidth(0);

    auto* Centre = new TCanvasBeside(Qt::Horizontal, this);
    Centre->setObjectName(QStringLiteral("CanvasSplitter"));
    Centre->setChildrenCollapsible(false);
    Centre->addWidget(FCanvas);
    Centre->addWidget(Column);
    Centre->setStretchFactor(0, 1);
    Centre->setStretchFactor(1, 0);

    FPointer = new TLayerPointer(Canvas());
    connect(FPointer, &TLayerPointer::Picked, this, [this](int Index) {
        SelectLayer(std::max(Index, 0)); // the background is layer 1's
    });
    // The rest of the composition is drawn while the pointer starts to move.
    connect(FPointer, &TLayerPointer::Grabbed, this, [this] {
        if (!FDrag->Active())
            BeginMove(DesignFromControls());
    });
    connect(FPointer, &TLayerPointer::Dragged, this,
            [this](QPoint By, bool Finished) { MoveLayer(By.x(), By.y(), Finished); });
    connect(FPointer, &TLayerPointer::Nudged, this,
            [this](int Dx, int Dy) { MoveLayer(Dx, Dy, true, true); });
    connect(FLayersPanel, &TLayersPanel::Chosen, this, &TMainForm::SelectLayer);
    connect(FLayersPanel, &TLayersPanel::Command, this, &TMainForm::LayerCommand);
    connect(FLayersPanel, &TLayersPanel::ShownChanged, this, &TMainForm::SetLayerShown);
    for (TLayerFields* Panel : {FPlacement, FPicturePanel})
        connect(Panel, &TLayerFields::Changed, this,
                [this, Panel](QObject* By) { LayerFieldChanged(Panel, By); });
    FPicturePanel->ChooseFile = [this](const QString& Current) {
        const QString FileName = QFileDialog::getOpenFileName(
            this, tr("Layer Picture"), StartFolder(QStringLiteral("picture"), Current),
            PictureFilter);
        if (FileName.isEmpty())
            return QString();
        FRecent.SetLastFolder(QStringLiteral("picture"), QFileInfo(FileName).absolutePath());
        if (const QString Problem = PictureProblem(FileName); !Problem.isEmpty()) {
            ReportError(Problem);
            return QString();
        }
        return QFileInfo(FileName).absoluteFilePath();
    };
    ShowLayers();
    return Centre;
}

QSize TMainForm::CanvasSize() const {
    return Canvas().CanvasSize();
}

void TMainForm::ShowLayers() {
    const bool Picture = FLayers.SelectedIsPicture();
    FLayersPanel->Show(FLayers);
    FPlacement->Show(FLayers.Layer(FLayers.Selected()));
    FPicturePanel->Show(FLayers.Layer(FLayers.Selected()));
    FPicturePanel->setVisible(Picture);
    FPointer->SetSelected(FLayers.Selected());
    // A picture has no text, font or styles: the form keeps only the
    // background, which is the canvas's.
    Ui::TMainForm& Ui = *FUi;
    for (QWidget* Part : std::initializer_list<QWidget*>{
             Ui.TextGroupBox, Ui.FontGroupBox, Ui.GradualFrame, Ui.ShadowFrame, Ui.TextColorShape})
        Part->setEnabled(!Picture);
    // The presets' tab stays, to keep and share presets; a click on one says
    // it is for a text.
    FStyles->SetStylesEnabled(!Picture);
    // A picture layer's design holds a text it never draws: the box shows
    // none, and says why. What it holds is not taken from the box.
    Ui.TextEdit->setPlaceholderText(Picture ? tr("A picture layer has no text") : QString());
    if (Picture)
        Ui.TextEdit->setText(QString());
}

void TMainForm::SelectLayer(int Index) {
    if (FDocument && FDocument->Settle) // what was typed is a step of its own
        FDocument->Settle();
    if (Index == FLayers.Selected())
        return;
    const TDesign Whole = DesignFromControls();
    FLayers.Select(Index);
    ShowDesign(Whole, {});
}

void TMainForm::ApplyLayers(const TDesign& Whole, const QString& Step, int Select, int MergeId,
                            bool Moving) {
    if (FDocument->Settle)
        FDocument->Settle();
    if (Select == FLayers.Selected()) {
        // The form's look is as it was: the layers and the canvas alone change.
        FLayers.Hold(Whole);
        {
            const QScopedValueRollback Updating(FUpdating, true);
            ShowLayers();
        }
        RequestPreview(Whole, Moving);
        FDocument->Record(Whole, Step, MergeId);
        return;
    }
    FLayers.Hold(Whole);
    FLayers.Select(Select);
    FDocument->Record(ShowDesign(Whole, {}), Step, MergeId);
}

void TMainForm::LayerCommand(const QString& Name) {
    const TDesign Whole = DesignFromControls();
    const int Selected = FLayers.Selected();
    if (Name == QLatin1String("AddText")) {
        TDesign Layer;
        Layer.Text = tr("Text").toStdU16String();
        Layer.Font = FLayers.Layer(0).Font;
        Layer.Y = CanvasSize().height() * 3 / 4;
        ApplyLayers(TLayerStack::Added(Whole, Layer, Selected, CanvasSize()), tr("Add Text Layer"),
                    Selected + 1);
    } else if (Name == QLatin1String("AddPicture")) {
        const QString FileName = QFileDialog::getOpenFileName(
            this, tr("Add Picture Layer"), StartFolder(QStringLiteral("picture"), QString()),
            PictureFilter);
        if (FileName.isEmpty())
            return;
        FRecent.SetLastFolder(QStringLiteral("picture"), QFileInfo(FileName).absolutePath());
        AddPictureLayer(FileName);
    } else if (Name == QLatin1String("Duplicate")) {
        TDesign Copied = TLayerStack::Duplicated(Whole, Selected, CanvasSize());
        // A little off the original, so that both are seen.
        Copied = TLayerStack::Dragged(Copied, Selected + 1, 10, 10, CanvasSize());
        ApplyLayers(Copied, tr("Duplicate Layer"), Selected + 1);
    } else if (Name == QLatin1String("Delete") && Selected > 0) {
        ApplyLayers(TLayerStack::Deleted(Whole, Selected), tr("Delete Layer"), Selected - 1);
    } else if ((Name == QLatin1String("Up") || Name == QLatin1String("Down"))) {
        const int Direction = Name == QLatin1String("Up") ? +1 : -1;
        if (FLayers.CanMove(Selected, Direction))
            ApplyLayers(TLayerStack::Moved(Whole, Selected, Direction),
                        Direction > 0 ? tr("Move Layer Up") : tr("Move Layer Down"),
                        Selected + Direction);
    }
}

bool TMainForm::AddPictureLayer(const QString& FileName) {
    if (const QString Problem = PictureProblem(FileName); !Problem.isEmpty()) {
        ReportError(Problem);
        return false;
    }
    TDesign Layer;
    Layer.Kind = 1;
    Layer.Picture = QFileInfo(FileName).absoluteFilePath().toStdU16String();
    // No wider than half the canvas, so that a photograph does not cover it.
    const QImage Natural(FileName);
    if (Natural.width() > CanvasSize().width() / 2)
        Layer.PictureWidth = std::max(CanvasSize().width() / 2, 1);
    const int Selected = FLayers.Selected();
    ApplyLayers(TLayerStack::Added(DesignFromControls(), Layer, Selected, CanvasSize()),
                tr("Add Picture Layer"), Selected + 1);
    return true;
}

void TMainForm::SetLayerShown(int Index, bool Shown) {
    ApplyLayers(TLayerStack::WithHidden(DesignFromControls(), Index, !Shown),
                Shown ? tr("Show Layer") : tr("Hide Layer"), FLayers.Selected());
}

void TMainForm::MoveLayer(int Dx, int Dy, bool Finished, bool Merge) {
    const int Selected = FLayers.Selected();
    const TDesign Whole = DesignFromControls();
    const TDesign Moved = TLayerStack::Dragged(Whole, Selected, Dx, Dy, CanvasSize());
    if (!Finished || Merge) {
        if (!FDrag->Active())
            BeginMove(Whole);
    }
    if (!Finished) {
        RequestPreview(Moved, true);
        return;
    }
    if (Merge) {
        // A run of nudges is drawn whole once the keys rest.
        ApplyLayers(Moved, tr("Move Layer"), Selected, NudgeMergeId + Selected, true);
        FDrag->EndAfter(NudgeRest);
        return;
    }
    // At rest the canvas shows the exact picture.
    FDrag->End();
    if (Dx == 0 && Dy == 0) {
        RequestPreview(Whole);
        return;
    }
    ApplyLayers(Moved, tr("Move Layer"), Selected);
}

void TMainForm::LayerFieldChanged(TLayerFields* Panel, QObject* By) {
    if (FUpdating)
        return;
    TDesign Whole = DesignFromControls();
    Panel->Store(TLayerStack::LayerOf(Whole, FLayers.Selected()));
    if (Whole.IsComposition() && (Whole.CanvasWidth <= 0 || Whole.CanvasHeight <= 0)) {
        Whole.CanvasWidth = CanvasSize().width();
        Whole.CanvasHeight = CanvasSize().height();
    }
    FLayers.Hold(Whole);
    RequestPreview(Whole);
    RecordChange(By, Whole);
}
