// Layers in the window: the list and its commands, each one named step that
// undo reverts; the form and the panels editing the selected layer; a click
// on the canvas selecting the topmost layer, a drag and the arrow keys moving
// it; a save keeping every layer and key; the outline only on the screen.
#include "WindowFixtures.h"

#include "app/DesignDocument.h"
#include "app/LayerFields.h"
#include "app/LayerPointer.h"
#include "app/PresetsPanel.h"
#include "app/LayersPanel.h"
#include "cli/DesignRenderer.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/Picture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <future>

namespace {

class WindowLayers : public WindowFiles {
protected:
    WindowLayers() {
        QImage Logo(40, 40, QImage::Format_ARGB32);
        Logo.fill(qRgba(20, 90, 200, 255));
        QDir().mkpath(Path("designs/pictures"));
        EXPECT_TRUE(Logo.save(Path("designs/pictures/logo.png")));
    }

    // Three layers on a 400 x 200 canvas: layer 1 at the top, a text at the
    // bottom left, a picture at the top right; an unknown key in layer 2.
    void OpenCard() {
        WriteBytes(Path("designs/card.tvn"),
                   "[text]\nText=Ada Lovelace\n[font]\nFont=DejaVu Sans\nSize=28\n[color]\n"
                   "BackgroundColor=#F0E0C0\n[canvas]\nWidth=400\nHeight=200\n[layers]\nCount=2\n"
                   "[layer1]\nAnchor=top\nY=20\n"
                   "[layer2]\nKind=text\nAnchor=bottom-left\nX=20\nY=180\nLater=kept\n"
                   "[layer2.text]\nText=Analytical Engines\n[layer2.font]\nFont=DejaVu Sans\n"
                   "Size=18\n"
                   "[layer3]\nKind=picture\nImage=pictures/logo.png\nAnchor=top-right\nX=390\n"
                   "Y=10\n");
        ASSERT_TRUE(Form.LoadDesign(Path("designs/card.tvn"))) << Errors.join('\n').toStdString();
        Settle();
    }
    const TDesign& Current() const { return Form.Document().Current(); }
    QString LastStep() const {
        const QUndoStack& Undo = Form.Document().UndoStack();
        return Undo.text(Undo.index() - 1);
    }
    void Undo() {
        Form.Action("Undo")->trigger();
        Settle();
    }
    // Sends a mouse event to the canvas at a point of the canvas.
    void Mouse(QEvent::Type Type, QPoint CanvasPoint, Qt::MouseButtons Buttons) {
        const TCanvasView& View = Form.Canvas();
        const QPointF At = QPointF(View.CanvasRect().topLeft()) +
                           QPointF(CanvasPoint) * View.Zoom() + QPointF(0.5, 0.5) * View.Zoom();
        QMouseEvent Event(Type, At, View.viewport()->mapToGlobal(At), Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(View.viewport(), &Event);
    }
    QRect Box(int Layer) const { return Form.Pointer().Boxes().value(Layer); }
};

TEST_F(WindowLayers, TheListShowsTheLayersTopFirstAndTheFormEditsTheSelectedOne) {
    Show();
    OpenCard();
    const QListWidget& List = Form.LayersPanel().List();
    ASSERT_EQ(List.count(), 3);
    EXPECT_EQ(List.item(0)->text(), "logo.png");
    EXPECT_EQ(List.item(1)->text(), "Analytical Engines");
    EXPECT_EQ(List.item(2)->text(), "Ada Lovelace (background)");
    EXPECT_EQ(Form.Layers().Selected(), 0);

    // Choosing a layer shows its look in the form and makes no step.
    const int Steps = Form.Document().UndoStack().count();
    Form.SelectLayer(1);
    EXPECT_EQ(Ui.TextEdit->text(), "Analytical Engines");
    EXPECT_EQ(Ui.SizeSpinEdit->value(), 18);
    EXPECT_EQ(Form.Document().UndoStack().count(), Steps);
    EXPECT_FALSE(Form.isWindowModified());
    EXPECT_EQ(static_cast<QSpinBox*>(Form.PlacementPanel().Control("X"))->value(), 20);

    // The form changes the selected layer alone; the background stays layer 1's.
    // The list hears of the one name that changed, and of nothing else.
    QSignalSpy Rows(List.model(), &QAbstractItemModel::dataChanged);
    Ui.TextEdit->setText("Difference Engine");
    Settle();
    ASSERT_EQ(Rows.size(), 1);
    EXPECT_EQ(Rows[0][0].toModelIndex().row(), 1);
    Ui.SizeSpinEdit->setValue(20);
    Settle();
    EXPECT_EQ(Rows.size(), 1);
    ASSERT_EQ(Current().Layers.size(), 2u);
    EXPECT_EQ(Current().Layers[0].Text, u"Difference Engine");
    EXPECT_EQ(Current().Layers[0].Size, 20);
    EXPECT_EQ(Current().Text, u"Ada Lovelace");
    EXPECT_EQ(Current().Size, 28);
    EXPECT_EQ(List.item(1)->text(), "Difference Engine");

    // A placement field is one step of its own, of the selected layer.
    static_cast<QSpinBox*>(Form.PlacementPanel().Control("Box Width"))->setValue(120);
    EXPECT_EQ(LastStep(), "Change Box Width");
    EXPECT_EQ(Current().Layers[0].BoxWidth, 120);
    EXPECT_EQ(Current().BoxWidth, 0);

    // A picture layer shows its picture's panel, and no text: the text box is
    // empty and says why; the design keeps what it held.
    const TDesign Before = Current();
    Form.SelectLayer(2);
    Settle();
    EXPECT_TRUE(Form.PicturePanel().isVisibleTo(&Form));
    EXPECT_FALSE(Ui.TextGroupBox->isEnabled());
    EXPECT_TRUE(Ui.TextEdit->text().isEmpty());
    EXPECT_FALSE(Ui.TextEdit->placeholderText().isEmpty());
    EXPECT_EQ(Form.DesignFromControls(), Before);
    // The styles are a text's; the presets' tab stays open, and a preset
    // chosen changes nothing.
    EXPECT_FALSE(Form.findChild<QCheckBox*>("StrokeCheckBox")->isEnabled());
    ASSERT_TRUE(Form.Presets().isEnabled());
    Form.Presets().ApplyPreset(Form.Presets().IndexOf("Neon"));
    EXPECT_EQ(Current(), Before);
    Form.SelectLayer(1);
    EXPECT_EQ(Ui.TextEdit->text(), "Difference Engine");
    Form.SelectLayer(0);
    EXPECT_FALSE(Form.PicturePanel().isVisibleTo(&Form));
    EXPECT_TRUE(Ui.TextGroupBox->isEnabled());
    EXPECT_EQ(Ui.TextEdit->text(), "Ada Lovelace");
    EXPECT_TRUE(Ui.TextEdit->placeholderText().isEmpty());
    EXPECT_EQ(Current(), Before);

    // Undo gives back the layer's text, with the selection where it is.
    Undo();
    Undo();
    Undo();
    EXPECT_EQ(Current().Layers[0].Text, u"Analytical Engines");
    EXPECT_EQ(Current().Layers[0].BoxWidth, 0);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Choosing a layer reads no file: the texture picture read stays while its
// file is unchanged; a file changed since is read again.
TEST_F(WindowLayers, ChoosingALayerReadsTheTextureAgainOnlyWhenItsFileChanged) {
    Show();
    OpenCard();
    const QString File = Path("designs/texture.bmp");
    const auto Write = [&File](Qt::GlobalColor Colour, int Seconds) {
        QImage Picture(8, 8, QImage::Format_RGB32);
        Picture.fill(Colour);
        ASSERT_TRUE(Picture.save(File, "BMP"));
        QFile Written(File);
        ASSERT_TRUE(Written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(Written.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(12, 0, Seconds)),
                                        QFileDevice::FileModificationTime));
    };
    const auto Shown = [this] {
        const TGraphic* Graphic = Effect().Texture().Picture().Graphic();
        return Graphic != nullptr ? Graphic->Image().pixel(0, 0) : 0u;
    };
    Write(Qt::red, 0);
    Ui.TextureCheckBox->setChecked(true);
    ASSERT_TRUE(Form.LoadTexturePicture(File));
    Settle();
    // Another picture of the same size and time in the file's place is not
    // seen: the file is not read when a layer is chosen.
    Write(Qt::blue, 0);
    for (int Layer : {1, 2, 0})
        Form.SelectLayer(Layer);
    Settle();
    EXPECT_EQ(Shown(), qRgb(255, 0, 0));
    EXPECT_TRUE(Ui.TextureCheckBox->isChecked());
    // Changed since it was read: read again.
    Write(Qt::blue, 5);
    Form.SelectLayer(1);
    Form.SelectLayer(0);
    Settle();
    EXPECT_EQ(Shown(), qRgb(0, 0, 255));
    // Gone: forgotten, as a design naming a missing picture shows none.
    ASSERT_TRUE(QFile::remove(File));
    Form.SelectLayer(1);
    Form.SelectLayer(0);
    EXPECT_EQ(Effect().Texture().Picture().Graphic(), nullptr);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Each command is one named step that undo takes back whole.
TEST_F(WindowLayers, EveryCommandIsOneNamedStepThatUndoReverts) {
    Show();
    OpenCard();
    Form.SelectLayer(1);
    const struct {
        const char* Command;
        const char* Step;
        std::function<void(const TDesign&)> Check;
        bool Redrawn = true; // layers that do not overlap change no pixel when moved
    } Cases[] = {
        {"AddText", "Add Text Layer",
         [](const TDesign& D) {
             ASSERT_EQ(D.Layers.size(), 3u);
             EXPECT_EQ(D.Layers[1].Text, u"Text");
             EXPECT_EQ(D.LayerCount, 3);
         }},
        {"Duplicate", "Duplicate Layer",
         [](const TDesign& D) {
             ASSERT_EQ(D.Layers.size(), 3u);
             EXPECT_EQ(D.Layers[1].Text, u"Analytical Engines");
             EXPECT_EQ(D.Layers[1].X, 30);
         }},
        {"Delete", "Delete Layer",
         [](const TDesign& D) {
             ASSERT_EQ(D.Layers.size(), 1u);
             EXPECT_EQ(D.Layers[0].Kind, 1);
             EXPECT_EQ(D.LayerCount, 1);
         }},
        {"Up", "Move Layer Up",
         [](const TDesign& D) {
             ASSERT_EQ(D.Layers.size(), 2u);
             EXPECT_EQ(D.Layers[0].Kind, 1);
             EXPECT_EQ(D.Layers[1].Text, u"Analytical Engines");
         },
         false},
        {"Hide", "Hide Layer", [](const TDesign& D) { EXPECT_TRUE(D.Layers[0].Hidden); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Command);
        const TDesign Before = Current();
        const QImage Was = Shown();
        if (QString(Case.Command) == "Hide")
            Form.LayersPanel().List().item(1)->setCheckState(Qt::Unchecked);
        else
            Form.LayersPanel().Button(Case.Command)->click();
        Settle();
        EXPECT_EQ(LastStep(), Case.Step);
        Case.Check(Current());
        if (Case.Redrawn) {
            EXPECT_NE(Shown(), Was);
        }
        Undo();
        EXPECT_EQ(Current(), Before);
        EXPECT_EQ(Shown(), Was);
        Form.SelectLayer(1);
    }
    // Layer 1 is the background: it neither moves nor goes.
    Form.SelectLayer(0);
    EXPECT_FALSE(Form.LayersPanel().Button("Delete")->isEnabled());
    EXPECT_FALSE(Form.LayersPanel().Button("Up")->isEnabled());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(WindowLayers, APictureLayerIsCheckedAsATextureIsAndAPlainDesignBecomesAComposition) {
    Show();
    EXPECT_FALSE(Current().IsComposition());
    const QSize Canvas = Form.Canvas().CanvasSize();
    const TDesign Plain = Current();
    WriteBytes(Path("broken.png"), "not a picture");
    EXPECT_FALSE(Form.AddPictureLayer(Path("broken.png")));
    EXPECT_EQ(Errors.size(), 1);
    EXPECT_EQ(Current(), Plain);

    ASSERT_TRUE(Form.AddPictureLayer(Path("designs/pictures/logo.png")));
    Settle();
    EXPECT_EQ(LastStep(), "Add Picture Layer");
    EXPECT_EQ(Current().CanvasWidth, Canvas.width());
    EXPECT_EQ(Current().CanvasHeight, Canvas.height());
    ASSERT_EQ(Current().Layers.size(), 1u);
    EXPECT_EQ(Form.Layers().Selected(), 1);
    EXPECT_EQ(Form.LayersPanel().List().item(0)->text(), "logo.png");
    // The blue picture is at the canvas's centre.
    const QImage Picture = Shown().convertToFormat(QImage::Format_RGB32);
    const qreal Ratio = Picture.devicePixelRatio();
    EXPECT_EQ(Picture.pixel(int(Canvas.width() / 2 * Ratio), int(Canvas.height() / 2 * Ratio)),
              qRgb(20, 90, 200));
    Undo();
    EXPECT_EQ(Current(), Plain);
}

TEST_F(WindowLayers, AClickSelectsTheTopmostLayerAndADragOrTheArrowsMoveIt) {
    Form.resize(1600, 900);
    Show();
    OpenCard();
    Form.Canvas().ActualSize();
    ASSERT_EQ(Form.Pointer().Boxes().size(), 3);
    const QRect Picture = Box(2), Text = Box(1);
    ASSERT_FALSE(Picture.isEmpty());
    EXPECT_EQ(Picture, QRect(350, 10, 40, 40));
    EXPECT_EQ(Text.bottomLeft(), QPoint(20, 179));

    // A click on the picture selects it; on the bare canvas, layer 1.
    Mouse(QEvent::MouseButtonPress, Picture.center(), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Picture.center(), Qt::NoButton);
    EXPECT_EQ(Form.Layers().Selected(), 2);
    EXPECT_FALSE(Form.Pointer().Outline().isEmpty());
    Mouse(QEvent::MouseButtonPress, QPoint(5, 100), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(5, 100), Qt::NoButton);
    EXPECT_EQ(Form.Layers().Selected(), 0);

    // A drag moves the text by what the pointer moved: one step.
    const int Steps = Form.Document().UndoStack().count();
    const QPoint From = Text.center();
    Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton);
    EXPECT_EQ(Form.Layers().Selected(), 1);
    for (int Step = 1; Step <= 5; ++Step)
        Mouse(QEvent::MouseMove, From + QPoint(6 * Step, -4 * Step), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, From + QPoint(30, -20), Qt::NoButton);
    Settle();
    EXPECT_EQ(Form.Document().UndoStack().count(), Steps + 1);
    EXPECT_EQ(LastStep(), "Move Layer");
    EXPECT_EQ(Current().Layers[0].X, 50);
    EXPECT_EQ(Current().Layers[0].Y, 160);
    EXPECT_EQ(Box(1), Text.translated(30, -20));

    // The arrows nudge by 1, with Shift by 10; a run of them is one step.
    QTest::keyClick(&Form.Canvas(), Qt::Key_Right);
    QTest::keyClick(&Form.Canvas(), Qt::Key_Right);
    QTest::keyClick(&Form.Canvas(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&Form.Canvas(), Qt::Key_Left, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(Current().Layers[0].X, 42);
    EXPECT_EQ(Current().Layers[0].Y, 170);
    EXPECT_EQ(Form.Document().UndoStack().count(), Steps + 2);
    EXPECT_EQ(Box(1), Text.translated(22, -10));

    Undo();
    EXPECT_EQ(Current().Layers[0].X, 50);
    Undo();
    EXPECT_EQ(Current().Layers[0].X, 20);
    EXPECT_EQ(Current().Layers[0].Y, 180);
    EXPECT_EQ(Box(1), Text);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// While dragged, the layer moves on the canvas with no whole drawing at each
// move, the outline with it; on release the canvas is the renderer's picture
// and the drag one step. A nudge's outline goes at once, before any drawing.
TEST_F(WindowLayers, ADraggedLayerMovesWithoutWholeDrawingsAndRestsAsTheRendererDrawsIt) {
    Form.resize(1600, 900);
    Show();
    OpenCard();
    Form.Canvas().ActualSize();
    const QRect Text = Box(1);
    const QPoint From = Text.center();
    Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton);
    Settle();
    ASSERT_EQ(Form.Layers().Selected(), 1);
    const QRect Outline = Form.Pointer().Outline();
    const int Steps = Form.Document().UndoStack().count();
    const uint64_t Drawings = Requests();
    const QImage Before = Shown().convertToFormat(QImage::Format_RGB32);
    for (int Step = 1; Step <= 8; ++Step)
        Mouse(QEvent::MouseMove, From + QPoint(5 * Step, -2 * Step), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Form.LayerDrag().Showing(), 60000);
    EXPECT_EQ(Requests(), Drawings);
    EXPECT_EQ(Form.Pointer().Outline(), Outline.translated(40, -16));
    // The canvas shows the text moved: the whole drawing of the moved design, to a rounding.
    TPreviewDrawer::TRequest Moved{
        TLayerStack::Dragged(Form.DesignFromControls(), 1, 40, -16, QSize(400, 200)), nullptr, {}};
    Moved.Settings.Width = 400, Moved.Settings.Height = 200;
    Moved.Settings.Scale = int(Shown().devicePixelRatio());
    const QImage WhileMoving = Shown().convertToFormat(QImage::Format_RGB32);
    // Drawn away from this thread, as the window draws.
    const QImage Whole =
        std::async(std::launch::async, [&Moved] { return TPreviewDrawer::Draw(Moved); })
            .get()
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(WhileMoving.size(), Whole.size());
    int Largest = 0;
    for (int Y = 0; Y < Whole.height(); ++Y)
        for (int X = 0; X < Whole.width(); ++X)
            Largest = std::max(
                Largest, std::abs(qGreen(WhileMoving.pixel(X, Y)) - qGreen(Whole.pixel(X, Y))));
    EXPECT_LE(Largest, 2);
    EXPECT_NE(WhileMoving, Before);

    // Released: one step, the exact picture.
    Mouse(QEvent::MouseButtonRelease, From + QPoint(40, -16), Qt::NoButton);
    EXPECT_EQ(Form.Pointer().Outline(), Outline.translated(40, -16));
    Settle();
    EXPECT_FALSE(Form.LayerDrag().Active());
    EXPECT_EQ(Form.Document().UndoStack().count(), Steps + 1);
    EXPECT_EQ(Box(1), Text.translated(40, -16));
    const auto Rendered = [this] {
        const TRenderOptions Options;
        const TDesignRenderer Renderer(Options);
        const std::string Png =
            Renderer.Render(Renderer.WithOverrides(Current()), Path("designs/card.tvn"), ifPng);
        return QImage::fromData(reinterpret_cast<const uchar*>(Png.data()), int(Png.size()), "PNG")
            .convertToFormat(QImage::Format_RGB32);
    };
    if (Shown().devicePixelRatio() == 1) {
        EXPECT_EQ(Shown().convertToFormat(QImage::Format_RGB32), Rendered());
    }

    // A nudge moves the outline at once; its picture once the keys rest.
    const QRect Nudged = Form.Pointer().Outline();
    QTest::keyClick(&Form.Canvas(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Form.Pointer().Outline(), Nudged.translated(10, 0));
    QTest::keyClick(&Form.Canvas(), Qt::Key_Down);
    EXPECT_EQ(Form.Pointer().Outline(), Nudged.translated(10, 1));
    EXPECT_EQ(Form.LayerDrag().Active(), true);
    Settle();
    EXPECT_FALSE(Form.LayerDrag().Active());
    EXPECT_EQ(Form.Pointer().Outline(), Nudged.translated(10, 1));
    EXPECT_EQ(Box(1), Text.translated(50, -15));
    EXPECT_EQ(Form.Document().UndoStack().count(), Steps + 2);
    if (Shown().devicePixelRatio() == 1) {
        EXPECT_EQ(Shown().convertToFormat(QImage::Format_RGB32), Rendered());
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Edited in the window and saved, the file keeps every layer and key, its
// picture found from the design's folder; its export is the renderer's
// picture, never with the outline that the canvas shows.
TEST_F(WindowLayers, ASaveKeepsEveryLayerAndAnExportHasNoOutline) {
    Show();
    OpenCard();
    Form.SelectLayer(1);
    Ui.TextEdit->setText("Difference Engine");
    Settle();
    ASSERT_TRUE(Form.SaveDesign(Path("designs/saved.tvn")));
    const std::string Saved = ReadBytes(Path("designs/saved.tvn"));
    EXPECT_NE(Saved.find("Later=kept"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("Image=pictures/logo.png"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("[layer2.text]\nText=Difference Engine"), std::string::npos) << Saved;

    const TDesign Read = TDesign::LoadComposition(Path("designs/saved.tvn").toStdU16String());
    TDesign Expected = Current();
    Expected.Layers[1].Picture = u"pictures/logo.png";
    EXPECT_EQ(Read, Expected);

    // The export equals the renderer's drawing of the saved file, and the canvas.
    ASSERT_FALSE(Form.Pointer().Outline().isEmpty());
    ASSERT_TRUE(Form.SaveImage(Path("export.png"), 1).has_value());
    const TRenderOptions Options;
    const TDesignRenderer Renderer(Options);
    const std::string Png =
        Renderer.Render(Renderer.WithOverrides(Read), Path("designs/saved.tvn"), ifPng);
    const QImage Rendered =
        QImage::fromData(reinterpret_cast<const uchar*>(Png.data()), int(Png.size()), "PNG")
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QImage(Path("export.png")).convertToFormat(QImage::Format_RGB32), Rendered);
    if (Shown().devicePixelRatio() == 1) {
        EXPECT_EQ(Shown().convertToFormat(QImage::Format_RGB32), Rendered);
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

} // namespace
