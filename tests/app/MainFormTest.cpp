#include "../StartUpDesignFile.h"
#include "../controls/ControlFixtures.h"

#include "app/ColorSwatch.h"
#include "app/FontListDelegate.h"
#include "app/MainForms.h"
#include "cli/DesignRenderer.h"
#include "platform/Picture.h"
#include "ui_MainForms.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MainWindow : public testing::Test {
protected:
    MainWindow()
        : Form(nullptr,
               [this] {
                   auto Made = std::make_unique<TCountingLabel>();
                   Label = Made.get();
                   return Made;
               }),
          Ui(Form.Controls()) {
        Form.ReportError = [this](const QString& Message) { Errors << Message; };
    }

    // Shows the window and lets it paint, as a user would first see it.
    void Show() {
        Form.show();
        QApplication::processEvents();
        Label->PaintControl();
    }
    TTextEffect& Effect() { return Label->Effect().FontEffect(); }

    TCountingLabel* Label = nullptr;
    TMainForm Form;
    Ui::TMainForm& Ui;
    QStringList Errors;
};

} // namespace

TEST_F(MainWindow, StartsAsTheUserFirstSeesIt) {
    EXPECT_EQ(Form.windowTitle(), "Tessavane");
    EXPECT_EQ(Ui.TextEdit->text(), "Tessavane");
    EXPECT_EQ(Ui.FontCombox->currentText(), "Arial");
    EXPECT_EQ(Ui.SizeSpinEdit->value(), 33);
    EXPECT_EQ(Ui.TextureComboBox->currentText(), "Tile");
    EXPECT_EQ(Ui.GradualComboBox->currentText(), "Left to Right");
    EXPECT_EQ(Ui.ShadowBlurSpinEdit->value(), 80);
    EXPECT_EQ(Ui.ShadowAlphaSpinEdit->value(), 70);
    EXPECT_EQ(Ui.AlphaSpinEdit->value(), 100);
    for (QWidget* Disabled : std::initializer_list<QWidget*>{
             Ui.ShadowBlurSpinEdit, Ui.OffsetYSpinEdit, Ui.ShadowColorShape, Ui.StartColorShape,
             Ui.GradualComboBox, Ui.TextureComboBox, Ui.ImagePanel})
        EXPECT_FALSE(Disabled->isEnabled()) << Disabled->objectName().toStdString();
    for (TColorSwatch* Swatch : {Ui.ShadowColorShape, Ui.StartColorShape, Ui.EndColorShape})
        EXPECT_EQ(Swatch->Color(), clBtnFace) << Swatch->objectName().toStdString();
    EXPECT_EQ(Ui.ShadowColorShape->Tag, 0x444444);
    EXPECT_EQ(Ui.StartColorShape->Tag, clWhite);
    EXPECT_EQ(Ui.EndColorShape->Tag, clBlack);
    EXPECT_EQ(Ui.TextColorShape->Color(), clBlack);
    EXPECT_EQ(Ui.BackgroundColorShape->Color(), clWhite);

    Show();
    EXPECT_EQ(Ui.MainPanel->size(), QSize(594, 165));
    const TBitmap& Shown = Label->DisplayedPixels();
    ASSERT_EQ(Shown.Width(), 592);
    ASSERT_EQ(Shown.Height(), 163);
    int Left = 592, Right = -1, Top = 163, Bottom = -1;
    for (int32_t Y = 0; Y < 163; ++Y)
        for (int32_t X = 0; X < 592; ++X)
            if (Shown.ScanLine(Y)[X * 3] < 128) {
                Left = std::min(Left, X);
                Right = std::max(Right, X);
                Top = std::min(Top, Y);
                Bottom = std::max(Bottom, Y);
            }
    ASSERT_GE(Right, 0) << "no text in the preview";
    EXPECT_NEAR((Left + Right) / 2.0, 592 / 2.0, 3);
    EXPECT_NEAR((Top + Bottom) / 2.0, 163 / 2.0, 6); // glyph ink sits a little off the cell
    EXPECT_EQ(Shown.ScanLine(0)[0], 255);
}

TEST_F(MainWindow, EachControlChangeRebuildsOnce) {
    Show();
    struct Step {
        const char* Name;
        std::function<void()> Change;
    };
    const Step Steps[] = {
        {"text", [&] { Ui.TextEdit->setText("Other"); }},
        {"bold", [&] { Ui.BoldCheckBox->setChecked(true); }},
        {"size", [&] { Ui.SizeSpinEdit->setValue(40); }},
        {"angle", [&] { Ui.AngleSpinEdit->setValue(15); }},
        {"shadow", [&] { Ui.ShadowCheckBox->setChecked(true); }},
        {"shadow blur", [&] { Ui.ShadowBlurSpinEdit->setValue(20); }},
        {"gradient list", [&] { Ui.GradualComboBox->setCurrentIndex(3); }},
        {"texture list", [&] { Ui.TextureComboBox->setCurrentIndex(2); }},
        {"transparent", [&] { Ui.TransparentCheckBox->setChecked(true); }},
        {"colour", [&] { Form.ApplySwatchColor(Ui.TextColorShape, clRed); }},
    };
    for (const Step& S : Steps) {
        const int Before = Label->Rebuilds;
        S.Change();
        EXPECT_EQ(Label->Rebuilds, Before + 1) << S.Name;
    }
    EXPECT_EQ(Label->Caption(), u"Other");
    EXPECT_TRUE(Label->Font().Style().Contains(fsBold));
    EXPECT_EQ(Effect().Angle(), 15);
    EXPECT_EQ(Effect().Shadow().Blur(), 20);
    EXPECT_EQ(Label->Font().Color(), clRed);
}

TEST_F(MainWindow, SwitchingAGroupOffAndOnRestoresItsSwatches) {
    Ui.ShadowCheckBox->setChecked(true);
    EXPECT_EQ(Ui.ShadowColorShape->Color(), 0x444444);
    EXPECT_TRUE(Ui.ShadowBlurSpinEdit->isEnabled());
    EXPECT_TRUE(Effect().Shadow().Enabled());
    Form.ApplySwatchColor(Ui.ShadowColorShape, clRed);
    EXPECT_EQ(Effect().Shadow().Color(), clRed);
    Ui.ShadowCheckBox->setChecked(false);
    EXPECT_EQ(Ui.ShadowColorShape->Color(), clBtnFace);
    EXPECT_FALSE(Ui.ShadowColorShape->isEnabled());
    Ui.ShadowCheckBox->setChecked(true);
    EXPECT_EQ(Ui.ShadowColorShape->Color(), clRed);

    Ui.GradualCheckBox->setChecked(true);
    Form.ApplySwatchColor(Ui.EndColorShape, clBlue);
    Ui.GradualCheckBox->setChecked(false);
    Ui.GradualCheckBox->setChecked(true);
    EXPECT_EQ(Ui.StartColorShape->Color(), clWhite);
    EXPECT_EQ(Ui.EndColorShape->Color(), clBlue);
    EXPECT_EQ(Effect().Gradual().EndColor(), clBlue);
}

TEST_F(MainWindow, TransparentPassesTheWindowColour) {
    Form.ApplySwatchColor(Ui.BackgroundColorShape, clYellow);
    Ui.TransparentCheckBox->setChecked(true);
    EXPECT_FALSE(Ui.BackgroundColorShape->isEnabled());
    EXPECT_FALSE(Ui.BackgroundColorLabel->isEnabled());
    EXPECT_EQ(Ui.BackgroundColorShape->Color(), clBtnFace);
    EXPECT_TRUE(Label->Effect().Transparent());
    EXPECT_EQ(Label->Effect().BackColor(), clBtnFace);
    Ui.TransparentCheckBox->setChecked(false);
    EXPECT_EQ(Ui.BackgroundColorShape->Color(), clYellow);
    EXPECT_EQ(Label->Effect().BackColor(), clYellow);
}

TEST_F(MainWindow, ListsMapToStylesAndModes) {
    const TGradualStyle Styles[] = {gsLeftToRight, gsRightToLeft, gsTopToBottom,
                                    gsBottomToTop, gsCenterToLR,  gsCenterToTB};
    for (int Index = 0; Index < 6; ++Index) {
        Ui.GradualComboBox->setCurrentIndex(Index);
        EXPECT_EQ(Effect().Gradual().Style(), Styles[Index]);
    }
    Ui.GradualComboBox->setCurrentIndex(0);
    Ui.GradualComboBox->setCurrentIndex(-1);
    EXPECT_EQ(Effect().Gradual().Style(), gsCenterToTB);

    const TTextureMode Modes[] = {tmNormal, tmTiled, tmStretched, tmCenter};
    for (int Index = 0; Index < 4; ++Index) {
        Ui.TextureComboBox->setCurrentIndex(Index);
        EXPECT_EQ(Effect().Texture().Mode(), Modes[Index]);
    }
    Ui.TextureComboBox->setCurrentIndex(1);
    Ui.TextureComboBox->setCurrentIndex(-1);
    EXPECT_EQ(Effect().Texture().Mode(), tmNormal);
}

TEST_F(MainWindow, TheFontDialogsChoiceIsApplied) {
    QFont Chosen(QStringLiteral("Liberation Serif"));
    Chosen.setPointSize(20);
    Chosen.setBold(true);
    Chosen.setItalic(true);
    Form.ApplyChosenFont(Chosen);
    EXPECT_EQ(Ui.FontCombox->currentText(), "Liberation Serif");
    EXPECT_EQ(Ui.SizeSpinEdit->value(), 20);
    EXPECT_TRUE(Ui.BoldCheckBox->isChecked());
    EXPECT_TRUE(Ui.ItalicCheckBox->isChecked());
    EXPECT_FALSE(Ui.UnderlineCheckBox->isChecked());
    EXPECT_EQ(Label->Font().Name(), u"Liberation Serif");
    EXPECT_EQ(Label->Font().Size(), 20);
    EXPECT_EQ(Label->Font().Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(Label->Font().Color(), clBlack); // the dialog has no colour
}

TEST_F(MainWindow, FontListHoldsEachFamilyOnceSortedWithoutCase) {
    QStringList Items;
    for (int I = 0; I < Ui.FontCombox->count(); ++I)
        Items << Ui.FontCombox->itemText(I);
    EXPECT_EQ(Items.removeDuplicates(), 0);
    for (int I = 1; I < Items.size(); ++I)
        EXPECT_LE(QString::compare(Items[I - 1], Items[I], Qt::CaseInsensitive), 0);
    EXPECT_TRUE(Items.contains("Liberation Sans"));

    const std::pair<const char*, bool> Names[] = {{"Arial Black", true},
                                                  {"Segoe UI Black", true},
                                                  {"Blackadder ITC", false},
                                                  {"Font black", false},
                                                  {"Arial", false}};
    for (const auto& [Name, Bold] : Names)
        EXPECT_EQ(ShowsFontBold(QString::fromLatin1(Name)), Bold) << Name;
}

TEST_F(MainWindow, TexturePicturesAreShownAndForgotten) {
    QTemporaryDir Dir;
    QImage Image(8, 8, QImage::Format_RGB32);
    Image.fill(Qt::red);
    const QString Path = Dir.filePath("red.png");
    ASSERT_TRUE(Image.save(Path));
    Ui.TextureCheckBox->setChecked(true);
    EXPECT_TRUE(Form.LoadTexturePicture(Path));
    EXPECT_EQ(Ui.Image->toolTip(), Path);
    ASSERT_NE(Effect().Texture().Picture().Graphic(), nullptr);

    EXPECT_FALSE(Form.LoadTexturePicture(Dir.filePath("missing.png")));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("missing.png"));
    EXPECT_EQ(Ui.Image->toolTip(), Path); // nothing changed
    EXPECT_NE(Effect().Texture().Picture().Graphic(), nullptr);

    Ui.TextureCheckBox->setChecked(false);
    EXPECT_EQ(Effect().Texture().Picture().Graphic(), nullptr);
    EXPECT_TRUE(Ui.Image->toolTip().isEmpty());
}

TEST_F(MainWindow, EscapeClicksLoad) {
    Show();
    QSignalSpy Clicked(Ui.LoadButton, &QPushButton::clicked);
    // "Load ..." opens its file dialog: close it as soon as it shows.
    QTimer::singleShot(0, [] {
        if (QWidget* Dialog = QApplication::activeModalWidget())
            Dialog->close();
    });
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_EQ(Clicked.count(), 1);
}

namespace {

class WindowFiles : public MainWindow {
protected:
    QString Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    std::string ReadBytes(const QString& Name) const {
        QFile File(Name);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return File.readAll().toStdString();
    }
    void WriteBytes(const QString& Name, const std::string& Bytes) const {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes.data(), qint64(Bytes.size()));
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(WindowFiles, ASaveRightAfterStartUp) {
    ASSERT_TRUE(Form.SaveDesign(Path("start.tvn")));
    EXPECT_EQ(ReadBytes(Path("start.tvn")), StartUpDesignFile);
}

TEST_F(WindowFiles, EveryControlSurvivesASaveAndALoad) {
    Show();
    Ui.TextEdit->setText(QStringLiteral("  Grüße  "));
    Form.SelectFontName(QStringLiteral("Liberation Serif"));
    Ui.SizeSpinEdit->setValue(48);
    for (QCheckBox* Box :
         {Ui.BoldCheckBox, Ui.ItalicCheckBox, Ui.OutlineCheckBox, Ui.StrikeOutCheckBox,
          Ui.UnderlineCheckBox, Ui.HorzMirrorCheckBox, Ui.VertMirrorCheckBox, Ui.ShadowCheckBox,
          Ui.GradualCheckBox, Ui.TransparentCheckBox, Ui.TextureCheckBox})
        Box->setChecked(true);
    Form.ApplySwatchColor(Ui.TextColorShape, 0x102030);
    Form.ApplySwatchColor(Ui.ShadowColorShape, 0x405060);
    Form.ApplySwatchColor(Ui.StartColorShape, 0x708090);
    Form.ApplySwatchColor(Ui.EndColorShape, 0xA0B0C0);
    Ui.TextureComboBox->setCurrentIndex(3);
    Ui.GradualComboBox->setCurrentIndex(4);
    Ui.ShadowBlurSpinEdit->setValue(11);
    Ui.ShadowAlphaSpinEdit->setValue(22);
    Ui.OffsetXSpinEdit->setValue(-7);
    Ui.OffsetYSpinEdit->setValue(9);
    Ui.BlurSpinEdit->setValue(3);
    Ui.AlphaSpinEdit->setValue(90);
    Ui.AngleSpinEdit->setValue(-45);
    Ui.NoiseSpinEdit->setValue(30);
    Ui.SpraySpinEdit->setValue(2);
    const TDesign Saved = Form.DesignFromControls();
    ASSERT_TRUE(Form.SaveDesign(Path("all.tvn")));

    Form.ApplyDesign(TDesign{}); // back to the defaults
    EXPECT_NE(Form.DesignFromControls(), Saved);
    const int Rebuilds = Label->Rebuilds;
    ASSERT_TRUE(Form.LoadDesign(Path("all.tvn")));
    EXPECT_EQ(Label->Rebuilds, Rebuilds + 1); // one refresh for the whole load
    EXPECT_EQ(Form.DesignFromControls(), Saved);
    EXPECT_EQ(Label->Caption(), u"  Grüße  ");
    EXPECT_EQ(Effect().Shadow().Color(), 0x405060);
    EXPECT_EQ(Effect().Angle(), -45);
    EXPECT_EQ(Ui.BackgroundColorShape->KeptColor(), clWhite); // kept while Transparent is on
}

TEST_F(WindowFiles, OlderFilesKeepTheSwatchesOfSwitchedOffGroups) {
    Ui.BlurSpinEdit->setValue(7);
    WriteBytes(Path("old.tvn"), "[text]\r\nText=Old\r\n[color]\r\nBackgroundColor=255\r\n"
                                "[gradual]\r\nGradual=0\r\nStartColor=-16777201\r\n"
                                "EndColor=-16777201\r\n[shadow]\r\nShadow=0\r\n"
                                "ShadowColor=-16777201\r\n");
    ASSERT_TRUE(Form.LoadDesign(Path("old.tvn")));
    EXPECT_EQ(Ui.TextEdit->text(), "Old");
    EXPECT_EQ(Ui.ShadowColorShape->KeptColor(), 0x444444);
    EXPECT_EQ(Ui.StartColorShape->KeptColor(), clWhite);
    EXPECT_EQ(Ui.EndColorShape->KeptColor(), clBlack);
    EXPECT_EQ(Ui.ShadowColorShape->Color(), clBtnFace); // shown switched off
    EXPECT_EQ(Ui.BackgroundColorShape->Color(), 255);
    EXPECT_EQ(Ui.BlurSpinEdit->value(), 0); // no [effect] section: the start-up value
    Ui.ShadowCheckBox->setChecked(true);
    EXPECT_EQ(Ui.ShadowColorShape->Color(), 0x444444);
}

TEST_F(WindowFiles, BrokenFilesAndPicturesAreReported) {
    Ui.TextEdit->setText(QStringLiteral("Kept"));
    EXPECT_FALSE(Form.LoadDesign(Path("missing.tvn")));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("missing.tvn"));
    EXPECT_EQ(Ui.TextEdit->text(), "Kept");

    WriteBytes(Path("broken.png"), "not a picture");
    WriteBytes(Path("textured.tvn"), "[text]\nText=Textured\n[texture]\nTexture=1\nImage=" +
                                         Path("broken.png").toStdString() + "\nStyle=2\n");
    EXPECT_TRUE(Form.LoadDesign(Path("textured.tvn")));
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_TRUE(Errors[1].contains("broken.png"));
    EXPECT_EQ(Ui.TextEdit->text(), "Textured"); // the rest is loaded and shown
    EXPECT_EQ(Ui.TextureComboBox->currentIndex(), 2);
    EXPECT_EQ(Effect().Texture().Picture().Graphic(), nullptr);
    EXPECT_EQ(Form.DesignFromControls().Image, Path("broken.png").toStdU16String()); // kept
}

TEST_F(WindowFiles, TheExportIsThePreviewAtTheLabelsSize) {
    Show();
    const auto Written = Form.SaveImage(Path("preview"), 4);
    ASSERT_TRUE(Written.has_value());
    EXPECT_EQ(*Written, Path("preview.bmp"));
    const QImage Image(*Written);
    ASSERT_EQ(Image.size(), QSize(592, 163));
    const TBitmap& Shown = Label->DisplayedPixels();
    for (int Y = 0; Y < 163; Y += 7)
        for (int X = 0; X < 592; X += 5) {
            const uint8_t* P = Shown.ScanLine(Y) + X * 3;
            ASSERT_EQ(Image.pixel(X, Y) & 0xFFFFFF, qRgb(P[2], P[1], P[0]) & 0xFFFFFF);
        }

    Ui.TransparentCheckBox->setChecked(true);
    QApplication::processEvents();
    const auto Png = Form.SaveImage(Path("clear.PNG"), 1);
    ASSERT_TRUE(Png.has_value());
    EXPECT_EQ(*Png, Path("clear.PNG"));
    const QImage Clear(*Png);
    EXPECT_EQ(qAlpha(Clear.pixel(0, 0)), 0); // the window colour is transparent

    EXPECT_FALSE(Form.SaveImage(Path("no/such/folder/x"), 1).has_value());
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith("Cannot create file \""));
}

TEST_F(MainWindow, TheRendererShowsWhatTheWindowShows) {
    Show();
    const TRenderOptions Options;
    const TDesignRenderer Renderer(Options);
    // Each design is loaded over the one before, and must look as if loaded alone.
    for (const char* Name : {"outline", "sunset", "marble_tiled", "tilted", "glass", "mirror"}) {
        const QString File = QStringLiteral(TV_SOURCE_DIR "/examples/") + Name + ".tvn";
        ASSERT_TRUE(Form.LoadDesign(File)) << Errors.join('\n').toStdString();
        QApplication::processEvents(); // the window repaints as a user would see it
        const TBitmap& Window = Label->DisplayedPixels();
        TBitmap Rendered;
        Renderer.RenderPixels(Renderer.WithOverrides(TDesign::Load(File.toStdU16String())), File,
                              Rendered);
        ASSERT_EQ(Rendered.Width(), Window.Width());
        ASSERT_EQ(Rendered.Height(), Window.Height());
        int Different = 0;
        for (int32_t Y = 0; Y < Window.Height(); ++Y)
            Different += std::memcmp(Window.ScanLine(Y), Rendered.ScanLine(Y),
                                     size_t(Window.Width()) * 3) != 0;
        EXPECT_EQ(Different, 0) << Name << ": rows that differ";
    }
}

TEST_F(MainWindow, ATextTooLargeToDrawIsSaidUnderThePreview) {
    Show();
    auto* Problem = Form.findChild<QLabel*>("PreviewProblem");
    ASSERT_NE(Problem, nullptr);
    EXPECT_TRUE(Problem->isHidden());
    Ui.SizeSpinEdit->setValue(200);
    Ui.TextEdit->setText(QString(20000, QLatin1Char('W')));
    QApplication::processEvents();
    Label->PaintControl();
    EXPECT_FALSE(Problem->isHidden());
    EXPECT_EQ(Problem->text(), "The text is too large to draw at this size.");
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    Ui.TextEdit->setText("Tessavane");
    EXPECT_TRUE(Problem->isHidden());
}

TEST_F(WindowFiles, ATexturePathIsSavedSoThatItIsFoundAgain) {
    QDir().mkpath(Path("designs/pictures"));
    QImage Red(4, 4, QImage::Format_RGB32);
    Red.fill(Qt::red);
    ASSERT_TRUE(Red.save(Path("designs/pictures/red.png")));
    ASSERT_TRUE(Red.save(Path("designs/beside.png")));
    const QString Marble = QStringLiteral(TV_SOURCE_DIR "/examples/marble.png");
    const struct {
        QString Picture;
        QString Stored; // as written into designs/saved.tvn
    } Cases[] = {{Path("designs/pictures/red.png"), "pictures/red.png"},
                 {Path("designs/beside.png"), "beside.png"},
                 {Marble, QFileInfo(Marble).absoluteFilePath()}};
    for (const auto& Case : Cases) {
        ASSERT_TRUE(Form.LoadDesign(QStringLiteral(TV_SOURCE_DIR "/examples/marble_tiled.tvn")));
        ASSERT_TRUE(Form.LoadTexturePicture(Case.Picture));
        ASSERT_TRUE(Form.SaveDesign(Path("designs/saved.tvn")));
        EXPECT_EQ(QString::fromStdU16String(
                      TDesign::Load(Path("designs/saved.tvn").toStdU16String()).Image),
                  Case.Stored);
        // Loaded again, the copy finds its picture.
        Form.ApplyDesign(TDesign{});
        ASSERT_TRUE(Form.LoadDesign(Path("designs/saved.tvn")));
        EXPECT_NE(Label->Effect().FontEffect().Texture().Picture().Graphic(), nullptr);
    }
    // An example saved to another folder keeps finding the picture beside the example.
    ASSERT_TRUE(Form.LoadDesign(QStringLiteral(TV_SOURCE_DIR "/examples/marble_tiled.tvn")));
    ASSERT_TRUE(Form.SaveDesign(Path("elsewhere.tvn")));
    EXPECT_EQ(
        QString::fromStdU16String(TDesign::Load(Path("elsewhere.tvn").toStdU16String()).Image),
        QFileInfo(Marble).absoluteFilePath());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(MainWindow, LineBreaksBecomeBlanksInTheEditItself) {
    Show();
    const struct {
        QString Pasted, Shown;
    } Cases[] = {{"two\nlines", "two lines"},
                 {"crlf\r\nend", "crlf end"},
                 {"a\rb\u2028c\n\n", "a b c  "},
                 {"plain", "plain"}};
    for (const auto& Case : Cases) {
        Ui.TextEdit->clear();
        QGuiApplication::clipboard()->setText(Case.Pasted);
        Ui.TextEdit->paste();
        EXPECT_EQ(Ui.TextEdit->text(), Case.Shown);
        EXPECT_EQ(Ui.TextEdit->cursorPosition(), Case.Shown.size());
        EXPECT_EQ(QString::fromStdU16String(Label->Caption()), Case.Shown);
        EXPECT_EQ(QString::fromStdU16String(Form.DesignFromControls().Text), Case.Shown);
    }
}

TEST_F(MainWindow, TheFontDialogConfirmedWithoutAChangeChangesNothing) {
    Show();
    Ui.BoldCheckBox->setChecked(true);
    Ui.SizeSpinEdit->setValue(40);
    const TDesign Before = Form.DesignFromControls();
    QTimer::singleShot(0, [] {
        if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            Dialog->accept();
    });
    Ui.FontButton->click();
    EXPECT_EQ(Form.DesignFromControls(), Before);

    // A change made in it applies, and only that.
    QFont Shown(QStringLiteral("Sans Serif"), 40);
    QFont Chosen = Shown;
    Chosen.setPointSize(50);
    Form.ApplyChosenFont(Chosen, &Shown);
    EXPECT_EQ(Ui.FontCombox->currentText(), "Arial");
    EXPECT_TRUE(Ui.BoldCheckBox->isChecked());
    EXPECT_EQ(Ui.SizeSpinEdit->value(), 50);
}
