/*
 * Drives the main window through its real controls and checks four results: the preview label's
 * state, the count of drawing requests, the undo stack and the files written. The tests share a
 * pattern: change a control or call the form, let pending work finish with Settle or processEvents
 * where the result is a picture, then compare. Form, Ui, Label and Errors come from the fixtures,
 * and reported problems collect in Errors. Later tests cover the dialogs for images, data tables,
 * fonts and colours, then screen repaints, focus order and the font list. Pictures are compared
 * with the command line renderer's output as well, so window, export and renderer must agree.
 */
#include "../StartUpDesignFile.h"
#include "WindowFixtures.h"

#include "app/ColorSwatch.h"
#include "app/DataExportDialog.h"
#include "app/DesignDocument.h"
#include "app/ExportDialog.h"
#include "app/FontListDelegate.h"
#include "app/MainForms.h"
#include "app/PreviewDrawer.h"
#include "app/RecentFiles.h"
#include "cli/DesignRenderer.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

// Pins the start-up state that later tests rely on, such as size 33, blur 0 and the text
// "Tessavane". The values are read before the window is shown, the geometry and the picture after.
TEST_F(MainWindow, StartsAsTheUserFirstSeesIt) {
    // windowTitle returns the raw text with its [*] marker, which Qt replaces on screen by a
    // modified sign or by nothing.
    EXPECT_EQ(Form.windowTitle(), "Untitled[*] \u2014 Tessavane");
    EXPECT_FALSE(Form.isWindowModified());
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
    // The shadow and gradient groups start switched off, so their swatches show the button face
    // colour. The colour that comes back on switching on is held in Tag, checked below.
    for (TColorSwatch* Swatch : {Ui.ShadowColorShape, Ui.StartColorShape, Ui.EndColorShape})
        EXPECT_EQ(Swatch->Color(), clBtnFace) << Swatch->objectName().toStdString();
    EXPECT_EQ(Ui.ShadowColorShape->Tag, 0x444444);
    EXPECT_EQ(Ui.StartColorShape->Tag, clWhite);
    EXPECT_EQ(Ui.EndColorShape->Tag, clBlack);
    EXPECT_EQ(Ui.TextColorShape->Color(), clBlack);
    EXPECT_EQ(Ui.BackgroundColorShape->Color(), clWhite);

    Show();
    EXPECT_EQ(Form.Canvas().CanvasSize(), QSize(592, 163));
    // With the canvas and the styles beside the form, the window is as wide
    // as a 1280 x 720 screen allows with a frame; it opens fitted to the
    // screen's height, which its least height leaves room for.
    EXPECT_LE(Form.width(), 1280 - 8);
    EXPECT_LE(Form.minimumSizeHint().width(), 1280 - 8);
    EXPECT_LE(Form.minimumSizeHint().height(), 720 - 36);
    // Typing into the text box shows more than two of its lines.
    EXPECT_GE(Ui.TextEdit->height(), Ui.TextEdit->sizeHint().height());
    // RGB32 drops any alpha, so the pixel tests below read plain colours. The picture is measured
    // in device pixels: at a ratio of 2 it is 1184 x 326, hence the factor in the size check.
    const QImage Shown = this->Shown().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Shown.size(), QSize(592, 163) * Shown.devicePixelRatio());
    // The box around the dark pixels starts inside out, so the first dark pixel sets its four
    // sides. If there is none, Right stays -1 and the assertion after the loop stops the test
    // before the centre is worked out from nonsense.
    int Left = Shown.width(), Right = -1, Top = Shown.height(), Bottom = -1;
    for (int32_t Y = 0; Y < Shown.height(); ++Y)
        for (int32_t X = 0; X < Shown.width(); ++X)
            if (qBlue(Shown.pixel(X, Y)) < 128) {
                Left = std::min(Left, X);
                Right = std::max(Right, X);
                Top = std::min(Top, Y);
                Bottom = std::max(Bottom, Y);
            }
    ASSERT_GE(Right, 0) << "no text in the preview";
    // The middle of the ink is compared with the middle of the picture. With ink from 100 to 490
    // in a width of 592, the middle is 295 against 296, within the 3 pixels allowed.
    EXPECT_NEAR((Left + Right) / 2.0, Shown.width() / 2.0, 3);
    EXPECT_NEAR((Top + Bottom) / 2.0, Shown.height() / 2.0, 6); // glyph ink sits off the cell
    EXPECT_EQ(Shown.pixel(0, 0), qRgb(255, 255, 255));
}

// One change in a control must lead to exactly one request for a drawing, whichever control it is.
// Two would mean that a handler runs twice or that one control sets off another's handler; none
// would leave the preview stale.
TEST_F(MainWindow, EachControlChangeIsDrawnOnce) {
    Show();
    struct Step {
        const char* Name;
        std::function<void()> Change;
    };
    // Each step has to set a value that differs from the present one, such as size 33 to 40 or
    // shadow blur 80 to 20. A Qt control set to the value it already holds sends no change signal,
    // and the count would not move.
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
        // The count is read right before and right after the change, with no event processing
        // between, so the request has to be made within the control's own signal. Typed keys
        // behave differently, see TypedKeysAreDrawnOnceTheyAreHandled.
        const uint64_t Before = Requests();
        S.Change();
        EXPECT_EQ(Requests(), Before + 1) << S.Name;
    }
    // The loop has only counted requests; the label is read once the pending work is done.
    Settle();
    EXPECT_EQ(Label->Caption(), u"Other");
    EXPECT_TRUE(Label->Font().Style().Contains(fsBold));
    EXPECT_EQ(Effect().Angle(), 15);
    EXPECT_EQ(Effect().Shadow().Blur(), 20);
    EXPECT_EQ(Label->Font().Color(), clRed);
}

// A swatch has a shown colour and a kept one. Switching its group off shows the button face and
// disables the swatch, and switching the group on again must bring back the user's last pick, not
// the start-up colour.
TEST_F(MainWindow, SwitchingAGroupOffAndOnRestoresItsSwatches) {
    Ui.ShadowCheckBox->setChecked(true);
    // Nothing was picked yet, so the start-up shadow colour appears the moment the group is
    // switched on.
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

    // Only the end colour is changed, so the start colour shows that an untouched swatch returns
    // to its start-up white while its neighbour returns to the pick.
    Ui.GradualCheckBox->setChecked(true);
    Form.ApplySwatchColor(Ui.EndColorShape, clBlue);
    Ui.GradualCheckBox->setChecked(false);
    Ui.GradualCheckBox->setChecked(true);
    EXPECT_EQ(Ui.StartColorShape->Color(), clWhite);
    EXPECT_EQ(Ui.EndColorShape->Color(), clBlue);
    EXPECT_EQ(Effect().Gradual().EndColor(), clBlue);
}

// Transparent hands the window's own colour to the effect as the background. The yellow picked
// before stays kept in the swatch and returns to both swatch and effect when the box is cleared.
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

// The order of the entries in both lists is a contract with the enums, since the index picks the
// style. Reordering a list without its mapping fails here.
TEST_F(MainWindow, ListsMapToStylesAndModes) {
    const TGradualStyle Styles[] = {gsLeftToRight, gsRightToLeft, gsTopToBottom,
                                    gsBottomToTop, gsCenterToLR,  gsCenterToTB};
    for (int Index = 0; Index < 6; ++Index) {
        Ui.GradualComboBox->setCurrentIndex(Index);
        EXPECT_EQ(Effect().Gradual().Style(), Styles[Index]);
    }
    // The loop ended on index 5, whose style is the very one expected for -1. Choosing index 0
    // first moves the style away, so the check below cannot pass on a leftover value.
    Ui.GradualComboBox->setCurrentIndex(0);
    Ui.GradualComboBox->setCurrentIndex(-1);
    EXPECT_EQ(Effect().Gradual().Style(), gsCenterToTB);

    const TTextureMode Modes[] = {tmNormal, tmTiled, tmStretched, tmCenter};
    for (int Index = 0; Index < 4; ++Index) {
        Ui.TextureComboBox->setCurrentIndex(Index);
        EXPECT_EQ(Effect().Texture().Mode(), Modes[Index]);
    }
    // With nothing chosen the texture falls back to the first mode, unlike the gradient, which
    // falls back to its last style. Index 1 is set first so that tmNormal has to come from the -1.
    Ui.TextureComboBox->setCurrentIndex(1);
    Ui.TextureComboBox->setCurrentIndex(-1);
    EXPECT_EQ(Effect().Texture().Mode(), tmNormal);
}

// Called without a second font to compare with, ApplyChosenFont takes over the family, the size
// and the styles, and the controls and the label both have to follow.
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

// The list must be free of repeats and in order without regard to case. removeDuplicates returns
// how many entries it took out, so 0 means that none was there twice.
TEST_F(MainWindow, FontListHoldsEachFamilyOnceSortedWithoutCase) {
    QStringList Items;
    for (int I = 0; I < Ui.FontCombox->count(); ++I)
        Items << Ui.FontCombox->itemText(I);
    EXPECT_EQ(Items.removeDuplicates(), 0);
    for (int I = 1; I < Items.size(); ++I)
        EXPECT_LE(QString::compare(Items[I - 1], Items[I], Qt::CaseInsensitive), 0);
    EXPECT_TRUE(Items.contains("Liberation Sans"));

    // These pairs fix which names count as bold by themselves: "Black" as a separate last word
    // does. A longer word that begins with it, as in "Blackadder ITC", does not, and neither does
    // the lower-case "black".
    const std::pair<const char*, bool> Names[] = {{"Arial Black", true},
                                                  {"Segoe UI Black", true},
                                                  {"Blackadder ITC", false},
                                                  {"Font black", false},
                                                  {"Arial", false}};
    for (const auto& [Name, Bold] : Names)
        EXPECT_EQ(ShowsFontBold(QString::fromLatin1(Name)), Bold) << Name;
}

// Follows a texture picture through a good load, a failed load and switching off. A failed load
// leaves the earlier picture and its path in place, while switching off drops both, unlike the
// swatches, which keep their colours.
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

    // The failure shows twice: as the false result for the caller and as one entry in Errors that
    // names the file for the user.
    EXPECT_FALSE(Form.LoadTexturePicture(Dir.filePath("missing.png")));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("missing.png"));
    EXPECT_EQ(Ui.Image->toolTip(), Path); // nothing changed
    EXPECT_NE(Effect().Texture().Picture().Graphic(), nullptr);

    Ui.TextureCheckBox->setChecked(false);
    EXPECT_EQ(Effect().Texture().Picture().Graphic(), nullptr);
    EXPECT_TRUE(Ui.Image->toolTip().isEmpty());
}

// File > Export from Data: the first rows' pictures, then one a row with the
// progress, the failures listed, the window never waiting.
TEST_F(WindowFiles, ExportFromDataShowsTheFirstRowsThenWritesOneARow) {
    // Set before the dialog is opened, and unset at the end so that the value does not carry over
    // into later tests of the same process.
    qputenv("TESSAVANE_RENDER", TV_RENDER_BINARY);
    // Four data rows under the header. The third has its name in quotes, so the comma in "Cy, Jr"
    // belongs to the name and does not start a new column; it and the fourth leave TextColor empty
    // and must still be exported.
    WriteBytes(Path("guests.csv"), "name,TextColor\nAda,red\nBob,#0000ff\n\"Cy, Jr\",\nDee,\n");
    // The braces mark the column to fill in, so the first picture's second line reads "Ada".
    Ui.TextEdit->setText("Hello\n{name}");
    Form.Action("ExportData")->trigger();
    auto* Dialog = Form.findChild<TDataExportDialog*>();
    ASSERT_NE(Dialog, nullptr);

    // The spy has to exist before the table is set, or a signal could be lost. Its wait returns
    // true only for a signal that comes during the wait, so the previews must arrive from the
    // event loop rather than inside the call that starts them.
    QSignalSpy Previewed(Dialog, &TDataExportDialog::PreviewReady);
    Dialog->TableEdit()->setText(Path("guests.csv"));
    // setText on a line edit does not send editingFinished; Qt sends that when the user leaves the
    // field or presses Enter. It is sent by hand here to start the preview.
    emit Dialog->TableEdit()->editingFinished();
    ASSERT_TRUE(Previewed.wait(30000));
    for (QLabel* Picture : Dialog->PreviewLabels())
        EXPECT_FALSE(Picture->pixmap().isNull()) << Picture->objectName().toStdString();

    EXPECT_FALSE(Dialog->ExportButton()->isEnabled()); // no folder yet
    Dialog->FolderEdit()->setText(Path("out"));
    ASSERT_TRUE(Dialog->ExportButton()->isEnabled());
    QSignalSpy Ended(Dialog, &TDataExportDialog::Finished);
    Dialog->ExportButton()->click();
    // click has returned and the export is still going on, which shows that the window is not held
    // up while the rows are written.
    EXPECT_TRUE(Dialog->Running());
    ASSERT_TRUE(Ended.wait(60000));
    // The design has no file yet, so the pictures are named "untitled" with the row number,
    // counted from 1. entryList sorts by name, so the order in which the files were written plays
    // no part.
    EXPECT_EQ(
        QDir(Path("out")).entryList(QDir::Files),
        QStringList({"untitled-1.png", "untitled-2.png", "untitled-3.png", "untitled-4.png"}));
    EXPECT_EQ(Dialog->Progress()->value(), Dialog->Progress()->maximum());
    EXPECT_TRUE(Dialog->Status()->text().startsWith("Done:"))
        << Dialog->Status()->text().toStdString();
    // Each picture is the design with the row's text, as the renderer draws it.
    const QImage Ada(Path("out/untitled-1.png"));
    EXPECT_EQ(Ada.size(), QSize(592, 163));

    // Cancel stops between rows and writes nothing; the dialog stays.
    std::string Many = "name\n";
    // Enough rows that the export is still under way when it is cancelled 300 ms after the start.
    for (int Row = 0; Row < 2000; ++Row)
        Many += "Guest " + std::to_string(Row) + "\n";
    WriteBytes(Path("many.csv"), Many);
    Dialog->TableEdit()->setText(Path("many.csv"));
    Dialog->FolderEdit()->setText(Path("many"));
    Dialog->ExportButton()->click();
    // qWait keeps the event loop running, so rows are really written during this time. A plain
    // sleep would hold the export up along with the test.
    QTest::qWait(300);
    // While rows are being written, reject asks the export to stop and leaves the dialog open. The
    // end comes later through Finished, so it has to be waited for before the folder is looked at.
    Dialog->reject();
    ASSERT_TRUE(Ended.wait(60000));
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_TRUE(Dialog->Status()->text().startsWith("Cancelled"))
        << Dialog->Status()->text().toStdString();
    // Hidden files are listed too, so a half-written file under a hidden name would turn up here.
    // How many rows were done depends on the machine; what counts is that fewer than 2000 exist
    // and that each one is a whole picture.
    const QStringList Written = QDir(Path("many")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_LT(Written.size(), 2000);
    for (const QString& Name : Written)
        EXPECT_EQ(QImage(Path("many/") + Name).size(), QSize(592, 163)) << Name.toStdString();

    // A table the design cannot use: its rows fail, each said.
    WriteBytes(Path("bad.csv"), "other\nx\n");
    // The design's text asks for {name}, but this table has only the column "other". The failure
    // belongs to the row, so the export still runs to Finished and lists the reason in the
    // messages.
    Dialog->TableEdit()->setText(Path("bad.csv"));
    Dialog->ExportButton()->click();
    ASSERT_TRUE(Ended.wait(60000));
    EXPECT_TRUE(Dialog->Messages()->toPlainText().contains("no column \"name\""))
        << Dialog->Messages()->toPlainText().toStdString();
    EXPECT_TRUE(Dialog->Status()->text().startsWith("Nothing was exported"))
        << Dialog->Status()->text().toStdString();
    Dialog->reject();
    qunsetenv("TESSAVANE_RENDER");
}

// Saving untouched controls must give the stored start-up file byte for byte. A changed default, a
// new key or another order of keys therefore needs StartUpDesignFile to be changed with it.
TEST_F(WindowFiles, ASaveRightAfterStartUp) {
    ASSERT_TRUE(Form.SaveDesign(Path("start.tvn")));
    EXPECT_EQ(ReadBytes(Path("start.tvn")), StartUpDesignFile);
}

// Moves the controls away from their start-up values, saves, resets, loads and compares the whole
// design. A new control should get a value here that differs from its default, otherwise losing it
// in the file would go unnoticed.
TEST_F(WindowFiles, EveryControlSurvivesASaveAndALoad) {
    Show();
    // Blanks at both ends and letters outside ASCII: the file must neither trim the text nor lose
    // its encoding.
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
    // These controls are found by object name. findChild returns null for an unknown name and the
    // call through it would crash, so the names here have to follow those in the form.
    for (const char* Name :
         {"StrokeCheckBox", "GlowCheckBox", "InnerShadowCheckBox", "BevelCheckBox"})
        Form.findChild<QCheckBox*>(Name)->setChecked(true);
    // QSpinBox pulls a value outside its range to the nearest end without complaint. The values
    // must therefore lie within the ranges; the checks on InnerShadowOffsetX and Arc below would
    // show -40 being cut short.
    const std::pair<const char*, int> Numbers[] = {{"StrokeWidthSpinEdit", 12},
                                                   {"StrokeAlphaSpinEdit", 40},
                                                   {"GlowSizeSpinEdit", 33},
                                                   {"GlowSpreadSpinEdit", 30},
                                                   {"InnerShadowOffsetXSpinEdit", -40},
                                                   {"InnerShadowSizeSpinEdit", 9},
                                                   {"BevelDepthSpinEdit", 700},
                                                   {"BevelAngleSpinEdit", 200},
                                                   {"BevelAltitudeSpinEdit", 80},
                                                   {"ShadeAlphaSpinEdit", 15},
                                                   {"LineSpacingSpinEdit", 150},
                                                   {"LetterSpacingSpinEdit", -20},
                                                   {"ArcSpinEdit", -40}};
    for (const auto& [Name, Value] : Numbers)
        Form.findChild<QSpinBox*>(Name)->setValue(Value);
    Form.findChild<QToolButton*>("AlignButton2")->click();
    Form.findChild<QComboBox*>("StrokePositionComboBox")->setCurrentIndex(2);
    Form.findChild<QComboBox*>("BevelStyleComboBox")->setCurrentIndex(3);
    Form.findChild<QComboBox*>("BevelTechniqueComboBox")->setCurrentIndex(1);
    Form.findChild<QComboBox*>("QualityComboBox")->setCurrentIndex(1);
    Form.ApplySwatchColor(Form.findChild<TColorSwatch*>("HighlightColorShape"), 0x00FF00);
    Form.ApplySwatchColor(Form.findChild<TColorSwatch*>("GlowColorShape"), 0x123456);
    // The single fields are checked before the round trip. A control that never reached the design
    // would be equal in the saved and the loaded copy, and the comparison of whole designs alone
    // would not show it.
    const TDesign Saved = Form.DesignFromControls();
    EXPECT_EQ(Saved.StrokePosition, 2);
    EXPECT_EQ(Saved.BevelStyle, 3);
    EXPECT_EQ(Saved.BevelTechnique, 1);
    EXPECT_EQ(Saved.Quality, 1);
    EXPECT_EQ(Label->Effect().Quality(), aqBest); // the preview draws what an export draws
    EXPECT_EQ(Saved.InnerShadowOffsetX, -40);
    EXPECT_EQ(Saved.HighlightColor, 0x00FF00);
    EXPECT_EQ(Saved.Align, 2);
    EXPECT_EQ(Saved.Arc, -40);
    // The same choice has to arrive in the effect as well: the third alignment button gives 2 in
    // the design and laRight in the drawing.
    EXPECT_EQ(Effect().LineLayout().Align(), laRight);
    EXPECT_EQ(Effect().LineLayout().LetterSpacing(), -20);
    ASSERT_TRUE(Form.SaveDesign(Path("all.tvn")));

    // Without this reset the load would find the controls already holding the saved values, and
    // the comparison afterwards would prove nothing. The next line confirms that the reset took
    // effect.
    Form.ApplyDesign(TDesign{}); // back to the defaults
    EXPECT_NE(Form.DesignFromControls(), Saved);
    EXPECT_EQ(Label->Effect().Quality(), aqNormal);
    // Counted after the reset, so that the reset's own drawing is not taken for the load's. The
    // load sets dozens of controls, yet their changes have to be gathered into a single request.
    const uint64_t Drawn = Requests();
    ASSERT_TRUE(Form.LoadDesign(Path("all.tvn")));
    EXPECT_EQ(Requests(), Drawn + 1); // one drawing for the whole load
    EXPECT_EQ(Form.DesignFromControls(), Saved);
    EXPECT_EQ(Label->Caption(), u"  Grüße  ");
    EXPECT_EQ(Effect().Shadow().Color(), 0x405060);
    EXPECT_EQ(Effect().Angle(), -45);
    EXPECT_EQ(Ui.BackgroundColorShape->KeptColor(), clWhite); // kept while Transparent is on
}

// In such files the colour of a switched-off group is not a pick of the user's: -16777201 is
// 0xFF00000F as 32 bits, outside the plain 0xBBGGRR range. The load must then keep the start-up
// colours, ready for when the group is switched on.
TEST_F(WindowFiles, OlderFilesKeepTheSwatchesOfSwitchedOffGroups) {
    // Moved away from its start-up value first, so the 0 expected after the load shows that a
    // section absent from the file resets its controls instead of leaving the previous design's
    // values.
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
    // 255 is 0x0000FF. Colours are stored as 0xBBGGRR, so this is pure red.
    EXPECT_EQ(Ui.BackgroundColorShape->Color(), 255);
    EXPECT_EQ(Ui.BlurSpinEdit->value(), 0); // no [effect] section: the start-up value
    Ui.ShadowCheckBox->setChecked(true);
    EXPECT_EQ(Ui.ShadowColorShape->Color(), 0x444444);
}

// Keys of a later version (or misspelt) come back when the window saves, and
// a new design starts without them.
TEST_F(WindowFiles, ASaveKeepsTheKeysTheWindowDoesNotKnow) {
    WriteBytes(Path("later.tvn"), "[text]\nText=Later\n[stroke]\nStrokeSoften=4\n[future]\nX=1\n");
    ASSERT_TRUE(Form.LoadDesign(Path("later.tvn")));
    Ui.TextEdit->setText("Changed");
    ASSERT_TRUE(Form.SaveDesign(Path("later.tvn")));
    // The file is read back with TDesign and not through the window, so the check covers what was
    // written and not what the window remembers.
    const TDesign Saved = TDesign::Load(Path("later.tvn").toStdU16String());
    EXPECT_EQ(Saved.Text, u"Changed");
    // The unknown entries keep their section, their key and their value as text, in the order of
    // the file. One stands in a section that is otherwise known and one in a section of its own,
    // as both cases have to survive.
    EXPECT_EQ(Saved.UnknownKeys, (std::vector<TUnknownKey>{{u"stroke", u"StrokeSoften", u"4"},
                                                           {u"future", u"X", u"1"}}));
    Form.NewDesign();
    EXPECT_TRUE(Form.DesignFromControls().UnknownKeys.empty());
}

// A composition opens at its first layer, and a save keeps every layer, its
// canvas and its placement as they were.
TEST_F(WindowFiles, ASaveKeepsEveryLayer) {
    // The first layer's text stands in the plain [text] section, while the second layer's lies
    // under [layer2.text]. The window edits the first only, so the rest must pass through a load
    // and a save without being touched.
    const std::string Layered =
        "[text]\nText=Name\n[canvas]\nWidth=400\nHeight=200\n[layers]\nCount=2\n"
        "[layer1]\nAnchor=top\nY=20\nBoxWidth=300\nShrink=1\n"
        "[layer2]\nKind=text\nAnchor=arc-centre\n[layer2.text]\nText=Company\nArc=90\n"
        "[layer2.stroke]\nStroke=1\n[layer3]\nKind=picture\nImage=logo.png\nFit=cover\n";
    WriteBytes(Path("card.tvn"), Layered);
    ASSERT_TRUE(Form.LoadDesign(Path("card.tvn")));
    EXPECT_EQ(Ui.TextEdit->toPlainText(), "Name");
    Ui.TextEdit->setText("Changed");
    ASSERT_TRUE(Form.SaveDesign(Path("card.tvn")));
    // The file on disk has been overwritten by now, so the original is read again from the string.
    // Parsed compositions are compared rather than bytes, which leaves the order of keys and the
    // line ends free.
    TIniFile Original, Saved;
    Original.LoadFromText(FromUtf8(Layered));
    Saved.LoadFromFile(Path("card.tvn").toStdU16String());
    // Both sides are read under the same file name, so a difference can come only from the
    // contents. The edited text is the one field expected to differ.
    TDesign Expected = TDesign::ReadComposition(Original, "card.tvn");
    Expected.Text = u"Changed";
    EXPECT_EQ(TDesign::ReadComposition(Saved, "card.tvn"), Expected);
}

// Separates two kinds of failure. A design that cannot be read gives false and leaves the window
// as it was; a design whose picture cannot be read still loads, gives true and reports the picture
// alone.
TEST_F(WindowFiles, BrokenFilesAndPicturesAreReported) {
    Ui.TextEdit->setText(QStringLiteral("Kept"));
    EXPECT_FALSE(Form.LoadDesign(Path("missing.tvn")));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("missing.tvn"));
    EXPECT_EQ(Ui.TextEdit->text(), "Kept");

    WriteBytes(Path("broken.png"), "not a picture");
    WriteBytes(Path("textured.tvn"), "[text]\nText=Textured\n[texture]\nTexture=1\nImage=" +
                                         Path("broken.png").toStdString() + "\nStyle=2\n");
    // Errors keeps growing over the test: the first entry is the absent design, the second this
    // picture.
    EXPECT_TRUE(Form.LoadDesign(Path("textured.tvn")));
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_TRUE(Errors[1].contains("broken.png"));
    EXPECT_EQ(Ui.TextEdit->text(), "Textured"); // the rest is loaded and shown
    EXPECT_EQ(Ui.TextureComboBox->currentIndex(), 2);
    EXPECT_EQ(Effect().Texture().Picture().Graphic(), nullptr);
    // The path stays in the design although no picture could be shown, so saving the design again
    // does not wipe out the reference.
    EXPECT_EQ(Form.DesignFromControls().Image, Path("broken.png").toStdU16String()); // kept
}

// The written picture must match the preview pixel for pixel, and SaveImage returns the path it
// really wrote.
TEST_F(WindowFiles, TheExportIsThePreviewAtTheLabelsSize) {
    Show();
    // The name has no extension, so the chosen format supplies one: 4 gives ".bmp". Below,
    // "clear.PNG" brings its own, which stays as typed, capitals included.
    const auto Written = Form.SaveImage(Path("preview"), 4);
    ASSERT_TRUE(Written.has_value());
    EXPECT_EQ(*Written, Path("preview.bmp"));
    const QImage Image(*Written);
    ASSERT_EQ(Image.size(), QSize(592, 163));
    // Both are brought to RGB32 first, since QImage comparison would otherwise also depend on the
    // pixel format, which a file and a screen picture need not share.
    EXPECT_EQ(Image.convertToFormat(QImage::Format_RGB32),
              Shown().convertToFormat(QImage::Format_RGB32));

    Ui.TransparentCheckBox->setChecked(true);
    QApplication::processEvents();
    const auto Png = Form.SaveImage(Path("clear.PNG"), 1);
    ASSERT_TRUE(Png.has_value());
    EXPECT_EQ(*Png, Path("clear.PNG"));
    const QImage Clear(*Png);
    EXPECT_EQ(qAlpha(Clear.pixel(0, 0)), 0); // the window colour is transparent

    // A write that fails gives an empty result and one message instead of a path.
    EXPECT_FALSE(Form.SaveImage(Path("no/such/folder/x"), 1).has_value());
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith("Cannot create file \""));
}

// Loads example designs into one and the same window and renders each file separately with
// TDesignRenderer. Any setting left over from the previous design would show as a difference in
// the pixels.
TEST_F(MainWindow, TheRendererShowsWhatTheWindowShows) {
    Show();
    const TRenderOptions Options;
    // Built with the default options, so WithOverrides has nothing from the test to change and the
    // design is drawn as its file says.
    const TDesignRenderer Renderer(Options);
    // Each design is loaded over the one before, and must look as if loaded alone.
    for (const char* Name : {"outline", "sunset", "marble_tiled", "tilted", "glass", "mirror"}) {
        const QString File = QStringLiteral(TV_SOURCE_DIR "/examples/") + Name + ".tvn";
        ASSERT_TRUE(Form.LoadDesign(File)) << Errors.join('\n').toStdString();
        Settle(); // the window shows it as a user would see it
        // A transparent design with its alpha, as the renderer writes it.
        const std::string Png = Renderer.Render(
            Renderer.WithOverrides(TDesign::Load(File.toStdU16String())), File, ifPng);
        const QImage Rendered =
            QImage::fromData(reinterpret_cast<const uchar*>(Png.data()), int(Png.size()), "PNG");
        const QImage Window = Shown();
        // Asserted before the pixels are compared, so a wrong size is reported as such. ARGB32
        // keeps the alpha in the comparison, which the transparent designs need.
        ASSERT_EQ(Rendered.size(), Window.size()) << Name;
        EXPECT_EQ(Rendered.convertToFormat(QImage::Format_ARGB32),
                  Window.convertToFormat(QImage::Format_ARGB32))
            << Name;
    }
}

// A text that cannot be drawn is a passing state of the preview, not an error to report: the
// notice appears under the canvas, Errors stays empty, and both clear up once the text is short
// again.
TEST_F(MainWindow, ATextTooLargeToDrawIsSaidUnderThePreview) {
    Show();
    auto* Problem = Form.findChild<QLabel*>("PreviewProblem");
    ASSERT_NE(Problem, nullptr);
    // isHidden tells whether the label itself was hidden, whatever the state of its parents, which
    // suits a notice that the window switches on and off.
    EXPECT_TRUE(Problem->isHidden());
    Ui.SizeSpinEdit->setValue(200);
    Ui.TextEdit->setText(QString(20000, QLatin1Char('W')));
    Settle();
    EXPECT_FALSE(Problem->isHidden());
    EXPECT_EQ(Problem->text(), "The text is too large to draw at this size.");
    EXPECT_TRUE(Shown().isNull()); // the bare canvas, not an older picture
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    // The size is still 200 here. Shortening the text alone is enough for the preview to recover.
    Ui.TextEdit->setText("Tessavane");
    Settle();
    EXPECT_TRUE(Problem->isHidden());
    EXPECT_FALSE(Shown().isNull());
}

// A picture in the design's folder or below it is stored relative to the design, so the folder can
// be moved as a whole. A picture elsewhere is stored with its full path, as a relative one would
// point to nothing.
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
        // Each round starts from the same example, whose picture is replaced. That way a path left
        // over from the previous round cannot satisfy the check.
        ASSERT_TRUE(Form.LoadDesign(QStringLiteral(TV_SOURCE_DIR "/examples/marble_tiled.tvn")));
        ASSERT_TRUE(Form.LoadTexturePicture(Case.Picture));
        ASSERT_TRUE(Form.SaveDesign(Path("designs/saved.tvn")));
        // TDesign::Load returns the path as it stands in the file, which is what the Stored column
        // describes.
        EXPECT_EQ(QString::fromStdU16String(
                      TDesign::Load(Path("designs/saved.tvn").toStdU16String()).Image),
                  Case.Stored);
        // Loaded again, the copy finds its picture.
        Form.ApplyDesign(TDesign{});
        // The reset just before has dropped the picture, so a graphic found now must come from
        // following the stored path.
        ASSERT_TRUE(Form.LoadDesign(Path("designs/saved.tvn")));
        EXPECT_NE(Label->Effect().FontEffect().Texture().Picture().Graphic(), nullptr);
    }
    // An example saved to another folder keeps finding the picture beside the example.
    ASSERT_TRUE(Form.LoadDesign(QStringLiteral(TV_SOURCE_DIR "/examples/marble_tiled.tvn")));
    // The example names its picture relative to its own folder. Saved into another folder, that
    // path has to become absolute, or it would be looked for beside the copy.
    ASSERT_TRUE(Form.SaveDesign(Path("elsewhere.tvn")));
    EXPECT_EQ(
        QString::fromStdU16String(TDesign::Load(Path("elsewhere.tvn").toStdU16String()).Image),
        QFileInfo(Marble).absoluteFilePath());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Pasted text is tidied on the way in: CR LF, a lone CR and U+2028 become one line feed, and a tab
// becomes a blank. The edit, the label and the design must then hold the same text.
TEST_F(MainWindow, PastedLineBreaksKeepTheirLinesUpToTwenty) {
    Show();
    // 24 breaks make 25 lines. The first 19 breaks are kept, giving 20 lines, and the remaining 5
    // become blanks, so the last line reads "l l l l l end".
    const QString Many = QStringLiteral("l\n").repeated(24) + QStringLiteral("end");
    const struct {
        QString Pasted, Shown;
    } Cases[] = {{"two\nlines", "two\nlines"},
                 {"crlf\r\nend", "crlf\nend"},
                 {"a\rb\u2028c\tt\n\n", "a\nb\nc t\n\n"},
                 {"no\u00a0break", "no\u00a0break"},
                 // Breaks past the twentieth line become blanks: nothing is lost.
                 {Many, QStringLiteral("l\n").repeated(19) + QStringLiteral("l l l l l end")},
                 {"plain", "plain"}};
    for (const auto& Case : Cases) {
        // Cleared first, so the expected text is the pasted part alone and the cursor has to end
        // up at its full length.
        Ui.TextEdit->clear();
        QGuiApplication::clipboard()->setText(Case.Pasted);
        Ui.TextEdit->paste();
        EXPECT_EQ(Ui.TextEdit->text(), Case.Shown);
        EXPECT_EQ(Ui.TextEdit->cursorPosition(), Case.Shown.size());
        EXPECT_EQ(QString::fromStdU16String(Label->Caption()), Case.Shown);
        EXPECT_EQ(QString::fromStdU16String(Form.DesignFromControls().Text), Case.Shown);
    }
}

// The same limit of twenty lines, met by typing. Past the last line Enter does nothing, while a
// paste turns the surplus breaks into blanks.
TEST_F(MainWindow, EnterStartsANewLineUntilTheTwentieth) {
    Show();
    Ui.TextEdit->clear();
    Ui.TextEdit->setFocus();
    QTest::keyClicks(Ui.TextEdit, "GRAND");
    QTest::keyClick(Ui.TextEdit, Qt::Key_Return);
    QTest::keyClicks(Ui.TextEdit, "OPENING");
    EXPECT_EQ(Ui.TextEdit->text(), "GRAND\nOPENING");
    EXPECT_EQ(QString::fromStdU16String(Form.DesignFromControls().Text), "GRAND\nOPENING");
    // The loop presses Enter 23 times on a text of two lines. 18 presses bring it to 20 lines and
    // the other 5 must have no effect. Return was used above; here it is the keypad's Enter, which
    // Qt reports as a separate key.
    for (int Line = 2; Line < 25; ++Line)
        QTest::keyClick(Ui.TextEdit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Ui.TextEdit->text(), "GRAND\nOPENING" + QString(18, u'\n'));
    // Tab leaves the edit instead of typing a tab.
    QTest::keyClick(Ui.TextEdit, Qt::Key_Tab);
    EXPECT_FALSE(Ui.TextEdit->hasFocus());
}

// The dialog returns a complete font even when the user changed nothing in it. Applying that font
// as a whole could alter the design, so what was shown is compared with what was chosen.
TEST_F(MainWindow, TheFontDialogConfirmedWithoutAChangeChangesNothing) {
    Show();
    Ui.BoldCheckBox->setChecked(true);
    Ui.SizeSpinEdit->setValue(40);
    const TDesign Before = Form.DesignFromControls();
    // The click below does not return until the dialog is closed. The timer is set beforehand and
    // fires inside the dialog's own event loop, where it can accept the dialog.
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
    // The second argument is the font the dialog opened with. Only the size differs, 40 against
    // 50, so only the size is applied: the family stays Arial although the dialog says Sans Serif,
    // and bold stays on although neither font has it.
    Form.ApplyChosenFont(Chosen, &Shown);
    EXPECT_EQ(Ui.FontCombox->currentText(), "Arial");
    EXPECT_TRUE(Ui.BoldCheckBox->isChecked());
    EXPECT_EQ(Ui.SizeSpinEdit->value(), 50);
}

// --- The design as a document ------------------------------------------------

TEST_F(WindowFiles, UndoAndRedoRestoreTheExactDesignWithOneDrawingAStep) {
    Show();
    QAction* Undo = Form.Action("Undo");
    QAction* Redo = Form.Action("Redo");
    ASSERT_NE(Undo, nullptr);
    const TDesign StartUp = Form.DesignFromControls();
    EXPECT_FALSE(Undo->isEnabled());

    Ui.BoldCheckBox->setChecked(true); // one step
    const TDesign Bold = Form.DesignFromControls();
    for (const char* Typed : {"Tessavane!", "Tessavane!!", "Tessavane!!!"})
        Ui.TextEdit->setText(Typed); // a typing run: one step
    Ui.BlurSpinEdit->setValue(10);
    Ui.BlurSpinEdit->setValue(20); // spinning: one step
    const TDesign Last = Form.DesignFromControls();
    // Six changes give three steps: one for bold, one for the three texts and one for the two blur
    // values. Changes of the same control in a row join, a change of another control begins a new
    // step.
    EXPECT_EQ(Form.Document().UndoStack().count(), 3);
    EXPECT_EQ(Undo->text(), "&Undo Change Blur");
    EXPECT_TRUE(Form.isWindowModified());

    const uint64_t Drawn = Requests();
    Undo->trigger();
    EXPECT_EQ(Requests(), Drawn + 1);
    // Back to 0 and not to 10, since both blur values belong to the one step.
    EXPECT_EQ(Ui.BlurSpinEdit->value(), 0);
    Undo->trigger();
    EXPECT_EQ(Form.DesignFromControls(), Bold);
    Undo->trigger();
    EXPECT_EQ(Form.DesignFromControls(), StartUp);
    EXPECT_EQ(QString::fromStdU16String(Label->Caption()), "Tessavane");
    EXPECT_FALSE(Label->Font().Style().Contains(fsBold));
    EXPECT_FALSE(Form.isWindowModified()); // back where it was saved
    EXPECT_EQ(Requests(), Drawn + 3);
    for (int I = 0; I < 3; ++I)
        Redo->trigger();
    EXPECT_EQ(Form.DesignFromControls(), Last);
    // QUndoStack counts undone steps too. Had setting the controls during an undo recorded a
    // change, the steps waiting for redo would have been cut off and the count would differ.
    EXPECT_EQ(Form.Document().UndoStack().count(), 3); // undo made no steps of its own

    // A style's slider dragged is one step, named after its spin box.
    auto* Width = Form.findChild<QSlider*>("StrokeWidthSpinEditSlider");
    ASSERT_NE(Width, nullptr);
    for (const int Value : {5, 9, 14})
        Width->setValue(Value);
    EXPECT_EQ(Form.Document().UndoStack().count(), 4);
    EXPECT_EQ(Undo->text(), "&Undo Change Stroke Width");
    EXPECT_EQ(Form.DesignFromControls().StrokeWidth, 14);
    Undo->trigger();
    EXPECT_EQ(Form.DesignFromControls(), Last);
    // Undo goes back to the width before the drag, and the slider has to follow the design as the
    // spin box does.
    EXPECT_EQ(Width->value(), 3);
}

// Opening a file or starting anew can be taken back like any other change. The file name travels
// with the step, so the title changes along with the design.
TEST_F(WindowFiles, ALoadAndNewAreStepsThatUndoReverts) {
    Show();
    Ui.TextEdit->setText("Mine");
    const TDesign Mine = Form.DesignFromControls();
    ASSERT_TRUE(Form.LoadDesign(QStringLiteral(TV_SOURCE_DIR "/examples/sunset.tvn")));
    EXPECT_FALSE(Form.isWindowModified());
    EXPECT_EQ(Form.windowTitle(), "sunset.tvn[*] \u2014 Tessavane");
    const TDesign Sunset = Form.DesignFromControls();
    Form.Action("Undo")->trigger();
    EXPECT_EQ(Form.DesignFromControls(), Mine);
    // The text "Mine" was never saved, so going back to it means unsaved changes again, although
    // the window was unmodified right after the load.
    EXPECT_TRUE(Form.isWindowModified());
    Form.Action("Redo")->trigger();
    EXPECT_EQ(Form.DesignFromControls(), Sunset);

    Form.NewDesign();
    EXPECT_EQ(Form.DesignFromControls(), TDesign{});
    EXPECT_EQ(Form.windowTitle(), "Untitled[*] \u2014 Tessavane");
    Form.Action("Undo")->trigger();
    EXPECT_EQ(Form.DesignFromControls(), Sunset);
    EXPECT_EQ(Form.windowTitle(), "sunset.tvn[*] \u2014 Tessavane");
}

// Opened the wrong file, undone, saved: the save goes to the earlier design's
// own file and the opened one is left as it was.
TEST_F(WindowFiles, UndoingALoadGivesBackTheEarlierFile) {
    const auto ReadAll = [](const QString& Name) {
        QFile File(Name);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    };
    Show();
    Ui.TextEdit->setText("Mine");
    ASSERT_TRUE(Form.SaveDesign(Path("mine.tvn")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TV_SOURCE_DIR "/examples/sunset.tvn"), Path("other.tvn")));
    // The bytes are kept before the file is opened, to show at the end that the save did not touch
    // it.
    const QByteArray Other = ReadAll(Path("other.tvn"));
    ASSERT_TRUE(Form.LoadDesign(Path("other.tvn")));

    Form.Action("Undo")->trigger();
    EXPECT_EQ(Form.Document().FileName(), Path("mine.tvn"));
    EXPECT_EQ(Form.windowTitle(), "mine.tvn[*] \u2014 Tessavane");
    Ui.TextEdit->setText("Mine, later");
    // Save without a name writes to the document's present file, which after the undo must be
    // mine.tvn again.
    ASSERT_TRUE(Form.Save());
    EXPECT_EQ(ReadAll(Path("other.tvn")), Other);
    EXPECT_TRUE(ReadAll(Path("mine.tvn")).contains("Mine, later"));
}

// The text edit must leave Ctrl+Z to the design. With a history of its own it would take the key
// for itself, and the second press could not reach the bold step made before the typing.
TEST_F(WindowFiles, CtrlZInTheTextEditUndoesTheDesign) {
    Show();
    // Focus and shortcuts depend on an active window, so it is activated before the keys are sent.
    Form.activateWindow();
    Ui.BoldCheckBox->setChecked(true);
    Ui.TextEdit->setFocus();
    QTest::keyClicks(Ui.TextEdit, "ab");
    EXPECT_EQ(Ui.TextEdit->text(), "Tessavaneab");
    QTest::keyClick(Ui.TextEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Ui.TextEdit->text(), "Tessavane");
    QTest::keyClick(Ui.TextEdit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Ui.BoldCheckBox->isChecked()); // the design's step, not the edit's
    // The redo keys are sent to a spin box this time, whose inner edit field must pass them on as
    // well. Two steps were undone, so the first redo brings back bold.
    QTest::keyClick(Ui.SizeSpinEdit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Ui.BoldCheckBox->isChecked());
}

// Closing asks only when there are unsaved changes, and the answer decides both whether the window
// closes and what the file holds afterwards.
TEST_F(WindowFiles, ClosingWithChangesAsksSaveDiscardOrCancel) {
    Show();
    int Asked = 0;
    QMessageBox::StandardButton Answer = QMessageBox::Cancel;
    // Replaces the question box with a function that counts and answers. Answer is captured by
    // reference, so assigning to it later changes the reply to the next question.
    Form.AskToSave = [&] {
        ++Asked;
        return Answer;
    };
    EXPECT_TRUE(Form.close()); // nothing changed: no question
    EXPECT_EQ(Asked, 0);
    // A closed window is merely hidden and keeps its design, so it is shown again and the test
    // goes on with the same form.
    Show();
    ASSERT_TRUE(Form.SaveDesign(Path("mine.tvn")));
    Ui.TextEdit->setText("Changed");
    EXPECT_TRUE(Form.isWindowModified());

    Answer = QMessageBox::Cancel;
    EXPECT_FALSE(Form.close());
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Asked, 1);

    Answer = QMessageBox::Save;
    EXPECT_TRUE(Form.close());
    EXPECT_EQ(TDesign::Load(Path("mine.tvn").toStdU16String()).Text, u"Changed");
    EXPECT_FALSE(Form.isWindowModified());

    Show();
    Ui.TextEdit->setText("Thrown away");
    Answer = QMessageBox::Discard;
    EXPECT_TRUE(Form.close());
    // Discard closes the window without writing, so the file still holds the text from the Save
    // answer. Asked is now 3: one each for Cancel, Save and Discard.
    EXPECT_EQ(TDesign::Load(Path("mine.tvn").toStdU16String()).Text, u"Changed");
    EXPECT_EQ(Asked, 3);

    // New asks the same way, and Cancel keeps the design.
    Show();
    // Discard left "Thrown away" in the window, still unsaved. New therefore has something to ask
    // about without a further edit.
    Answer = QMessageBox::Cancel;
    Form.Action("New")->trigger();
    EXPECT_EQ(Ui.TextEdit->text(), "Thrown away");
}

// Saving and loading both move a design to the front of the list without listing it twice: saving
// a, saving b and loading a gives a, b.
TEST_F(WindowFiles, RecentDesignsAreRememberedAndMissingOnesDropped) {
    for (const char* Name : {"a.tvn", "b.tvn"})
        ASSERT_TRUE(Form.SaveDesign(Path(Name)));
    ASSERT_TRUE(Form.LoadDesign(Path("a.tvn")));
    // A separate object that reads what the form recorded, so the list must be shared through its
    // storage and not held in the form.
    TRecentFiles Recent;
    ASSERT_GE(Recent.Designs().size(), 2);
    // Just the first two entries are compared, as the list may hold earlier designs behind them.
    EXPECT_EQ(Recent.Designs().mid(0, 2), QStringList({Path("a.tvn"), Path("b.tvn")}));
    // The menu is filled when it is about to open, so the signal is sent by hand before the
    // entries are read. The digit in an entry is its place in the list and, after the ampersand,
    // its key.
    emit Form.RecentMenu()->aboutToShow();
    QList<QAction*> Entries = Form.RecentMenu()->actions();
    ASSERT_GE(Entries.size(), 2);
    EXPECT_EQ(Entries[1]->text(), "&2 b.tvn");

    QFile::remove(Path("b.tvn"));
    // The entry was made while the file was still there. Choosing it now must report the loss,
    // drop the entry and leave the open design alone.
    Entries[1]->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("no longer exists"));
    EXPECT_FALSE(Recent.Designs().contains(Path("b.tvn")));
    EXPECT_EQ(Form.Document().FileName(), Path("a.tvn"));

    // Ten more names are enough to pass the limit, and the list must be cut to MaxDesigns.
    for (int I = 0; I < 10; ++I)
        Recent.AddDesign(Path(QByteArray::number(I).constData()));
    EXPECT_EQ(Recent.Designs().size(), TRecentFiles::MaxDesigns);
}

TEST_F(WindowFiles, DroppedDesignsOpenAndDroppedPicturesBecomeTheTexture) {
    Show();
    QImage Red(4, 4, QImage::Format_RGB32);
    Red.fill(Qt::red);
    ASSERT_TRUE(Red.save(Path("red.png")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TV_SOURCE_DIR "/examples/sunset.tvn"), Path("s.tvn")));
    // Plays a drop from the file manager: first the enter event, then, if that was accepted, the
    // drop itself. Both go to the form, so the position is translated into the form's coordinates,
    // and the form decides from it what lies under the pointer.
    const auto Drop = [this](const QString& File, QWidget* Onto) {
        QMimeData Data;
        Data.setUrls({QUrl::fromLocalFile(File)});
        const QPoint At = Onto->mapTo(&Form, Onto->rect().center());
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Form, &Enter);
        if (!Enter.isAccepted())
            return false;
        QDropEvent Dropped(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Form, &Dropped);
        return Dropped.isAccepted();
    };
    // A file of another type is refused on entering. The file does not exist either, so the answer
    // must come from the name.
    EXPECT_FALSE(Drop(Path("notes.txt"), &Form.Canvas()));
    EXPECT_FALSE(Drop(Path("red.png"), &Form.Canvas())); // Texture is off: not the window
    // Dropped on the picture panel, the file switches the texture on and loads it. Both belong to
    // one step, so the single undo below takes the box back off as well.
    ASSERT_TRUE(Drop(Path("red.png"), Ui.ImagePanel));
    EXPECT_TRUE(Ui.TextureCheckBox->isChecked());
    EXPECT_EQ(Ui.Image->toolTip(), Path("red.png"));
    EXPECT_NE(Label->Effect().FontEffect().Texture().Picture().Graphic(), nullptr);
    Form.Action("Undo")->trigger(); // one step
    EXPECT_FALSE(Ui.TextureCheckBox->isChecked());

    int Asked = 0;
    Form.AskToSave = [&] {
        ++Asked;
        return QMessageBox::Discard;
    };
    EXPECT_FALSE(Form.isWindowModified()); // undone back to where it started
    // Makes the design modified, so that opening the dropped one has something to ask about. The
    // count of 1 shows that it asks once.
    Ui.BoldCheckBox->setChecked(true);
    ASSERT_TRUE(Drop(Path("s.tvn"), &Form.Canvas()));
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Form.Document().FileName(), Path("s.tvn"));
    EXPECT_EQ(Form.DesignFromControls().Text, TDesign::Load(Path("s.tvn").toStdU16String()).Text);
}

// The copy must be usable in other programs: opaque with the white background as shown, or with
// real alpha when Transparent is on.
TEST_F(WindowFiles, CopyImagePutsThePreviewOnTheClipboard) {
    Show();
    Form.Action("CopyImage")->trigger();
    QImage Copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(Copied.size(), QSize(592, 163));
    EXPECT_EQ(qAlpha(Copied.pixel(0, 0)), 255);
    // The mask removes the alpha checked on the line before and leaves red, green and blue.
    EXPECT_EQ(Copied.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu); // the white background

    Ui.TransparentCheckBox->setChecked(true);
    QApplication::processEvents();
    Form.Action("CopyImage")->trigger();
    Copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(qAlpha(Copied.pixel(0, 0)), 0);
    int Solid = 0, Partial = 0;
    for (int Y = 0; Y < Copied.height(); ++Y)
        for (int X = 0; X < Copied.width(); ++X) {
            const int Alpha = qAlpha(Copied.pixel(X, Y));
            // The comparison adds 1 or 0, so each pixel is counted as solid, as partly covered,
            // or, with alpha 0, as neither. An alpha of 254 counts as solid, 249 as partial.
            Solid += Alpha >= 250; // the engine's full coverage is 254 at some qualities
            Partial += Alpha > 0 && Alpha < 250;
            // The text is black: no panel grey mixed into its edges.
            if (Alpha > 0) {
                // Red stands for the whole colour here, since black and the greys have equal
                // channels. Asserting stops at the first bad pixel and names its place, instead of
                // reporting thousands.
                ASSERT_LE(qRed(Copied.pixel(X, Y)), 2) << X << "," << Y;
            }
        }
    EXPECT_GT(Solid, 500);  // the letters
    EXPECT_GT(Partial, 50); // their smoothed edges
}

TEST_F(WindowFiles, TheMenusOfferTheStandardCommands) {
    const struct {
        const char* Name;
        QKeySequence Key;
    } Commands[] = {{"New", QKeySequence::New},
                    {"Open", QKeySequence::Open},
                    {"Save", QKeySequence::Save},
                    {"SaveAs", QKeySequence::SaveAs},
                    {"Quit", QKeySequence::Quit},
                    {"Undo", QKeySequence::Undo},
                    {"Redo", QKeySequence::Redo},
                    {"CopyImage", QKeySequence::Copy},
                    {"Guide", QKeySequence(Qt::Key_F1)},
                    {"Export", QKeySequence()},
                    {"About", QKeySequence()}};
    // A command without a shortcut, or a standard key that has no keys on the platform, gives an
    // empty sequence. Then only the presence of the action is checked. An action may have several
    // shortcuts, hence contains.
    for (const auto& Command : Commands) {
        QAction* Found = Form.Action(Command.Name);
        ASSERT_NE(Found, nullptr) << Command.Name;
        if (!Command.Key.isEmpty()) {
            EXPECT_TRUE(Found->shortcuts().contains(Command.Key)) << Command.Name;
        }
    }
    // Save writes to the design's file once it has one, without a dialog.
    ASSERT_TRUE(Form.SaveDesign(Path("kept.tvn")));
    Ui.TextEdit->setText("Saved by Ctrl+S");
    Form.Action("Save")->trigger();
    EXPECT_EQ(TDesign::Load(Path("kept.tvn").toStdU16String()).Text, u"Saved by Ctrl+S");
    // The captions stay, with their mnemonics.
    EXPECT_EQ(Ui.LoadButton->text().remove('&'), "Load ...");
    EXPECT_EQ(Ui.SaveasButton->text(), "Save as Image ...");
    // Each mnemonic letter once, none of the menus'.
    QSet<QChar> Letters{'f', 'e', 'h'};
    for (QWidget* Control : Form.findChildren<QWidget*>()) {
        QString Text;
        if (auto* Button = qobject_cast<QAbstractButton*>(Control))
            Text = Button->text();
        else if (auto* Caption = qobject_cast<QLabel*>(Control))
            Text = Caption->text();
        else if (auto* Group = qobject_cast<QGroupBox*>(Control))
            Text = Group->title();
        // Only the first ampersand of a caption is looked at. Captions without one are passed
        // over, as are those where it comes last, where it is doubled to show a real "&", and rich
        // text, where it begins an entity.
        const qsizetype At = Text.indexOf('&');
        if (At < 0 || At + 1 >= Text.size() || Text[At + 1] == '&' || Text.startsWith('<'))
            continue;
        // Compared in lower case, as Alt with a letter does not tell capitals apart: "&Load" and
        // "&line" would clash.
        EXPECT_FALSE(Letters.contains(Text[At + 1].toLower())) << Text.toStdString();
        Letters.insert(Text[At + 1].toLower());
    }
    // The buddy is what makes a label's mnemonic useful: pressing it moves the focus to the spin
    // box.
    EXPECT_EQ(Ui.SizeCaption->buddy(), Ui.SizeSpinEdit);
}

TEST_F(WindowFiles, TheExamplesMenuOpensEachExample) {
    auto* Examples = Form.findChild<QMenu*>("ExamplesMenu");
    ASSERT_NE(Examples, nullptr);
    QStringList Names;
    for (QAction* Entry : Examples->actions())
        Names << Entry->text();
    // Counted against the folder itself, so an example added there must appear in the menu without
    // a change to this test.
    EXPECT_EQ(Names.size(),
              QDir(QStringLiteral(TV_SOURCE_DIR "/examples")).entryList({"*.tvn"}).size());
    ASSERT_TRUE(Names.contains("sunset"));
    ASSERT_TRUE(Names.contains("arc_badge"));
    // Names was filled in the order of the actions, so a position in one is valid in the other.
    Examples->actions()[int(Names.indexOf("sunset"))]->trigger();
    EXPECT_EQ(Ui.TextEdit->text(), "Sunset Boulevard");
    // A copy: Untitled and unmodified, so Save asks for a name instead of
    // writing over the installed example.
    EXPECT_TRUE(Form.Document().FileName().isEmpty());
    EXPECT_EQ(Form.windowTitle(), "Untitled[*] \u2014 Tessavane");
    EXPECT_FALSE(Form.isWindowModified());
    // Its texture picture is still found where the example lies.
    Examples->actions()[int(Names.indexOf("marble_tiled"))]->trigger();
    EXPECT_TRUE(Form.Document().FileName().isEmpty());
    EXPECT_NE(Form.PreviewLabel().Effect().FontEffect().Texture().Picture().Graphic(), nullptr);
    EXPECT_TRUE(Ui.Image->toolTip().endsWith("examples/marble.png"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// The dialog is made from a choice and the preview's size, with no main window. What it was given
// must come back unchanged, and only the fields that matter for the chosen kind of size are
// enabled.
TEST(ExportDialog, OffersPreviewSizeWidthAndHeightOrFitAndAScale) {
    TExportChoice Start;
    Start.Sizing = TExportChoice::esCustom;
    Start.Width = 800;
    Start.Height = 200;
    Start.Scale = 3;
    TExportDialog Dialog(Start, QSize(592, 163));
    EXPECT_EQ(Dialog.Choice(), Start);
    // The scale applies to the custom size: 800 x 200 at 3 gives 2400 x 600.
    EXPECT_EQ(Dialog.PictureSize(), QSize(2400, 600));
    auto* Width = Dialog.findChild<QSpinBox*>("WidthSpin");
    auto* Margin = Dialog.findChild<QSpinBox*>("MarginSpin");
    EXPECT_TRUE(Width->isEnabled());
    EXPECT_FALSE(Margin->isEnabled());

    Dialog.findChild<QRadioButton*>("FitToText")->setChecked(true);
    Margin->setValue(12);
    EXPECT_FALSE(Width->isEnabled());
    EXPECT_EQ(Dialog.Choice().Sizing, TExportChoice::esFit);
    EXPECT_EQ(Dialog.Choice().Margin, 12);
    // A fitted picture has no size until the text is measured, so the dialog returns none and says
    // so in words.
    EXPECT_FALSE(Dialog.PictureSize().has_value());
    EXPECT_TRUE(Dialog.findChild<QLabel*>("ResultSize")->text().contains("as large as the text"));

    Dialog.findChild<QRadioButton*>("PreviewSize")->setChecked(true);
    // The second entry of the list is a scale of 2, so the preview's 592 x 163 becomes 1184 x 326.
    // The custom width and height entered at the start no longer count.
    Dialog.findChild<QComboBox*>("ScaleCombo")->setCurrentIndex(1);
    EXPECT_EQ(Dialog.PictureSize(), QSize(1184, 326));
}

// Walks one choice through the kinds of size and reads the picture back from disk each time, so
// the file is checked and not the numbers asked for.
TEST_F(WindowFiles, TheExportFollowsTheChosenSizeAndScale) {
    Show();
    ASSERT_TRUE(Form.LoadDesign(QStringLiteral(TV_SOURCE_DIR "/examples/sunset.tvn")));
    QApplication::processEvents();
    const auto Exported = [this](const TExportChoice& Choice) {
        const auto Written = Form.SaveImage(Path("pic.png"), 1, Choice);
        EXPECT_TRUE(Written.has_value()) << Errors.join('\n').toStdString();
        return QImage(Path("pic.png"));
    };
    TExportChoice Choice;
    EXPECT_EQ(Exported(Choice).size(), QSize(592, 163));
    Choice.Scale = 2;
    EXPECT_EQ(Exported(Choice).size(), QSize(1184, 326));
    Choice.Sizing = TExportChoice::esCustom;
    Choice.Width = 300;
    Choice.Height = 100;
    // Scale is still 2 from the step before, so 300 x 100 is written as 600 x 200.
    EXPECT_EQ(Exported(Choice).size(), QSize(600, 200));

    // Fitted: as the renderer fits the same design.
    Choice = TExportChoice{};
    Choice.Sizing = TExportChoice::esFit;
    Choice.Margin = 5;
    const QImage Fitted = Exported(Choice);
    TRenderOptions Options;
    // The renderer gets the same margin as the choice. The size must agree with it, and the width
    // must be below the label's 592, which shows that the picture was really fitted.
    Options.FitMargin = 5;
    const TDesignRenderer Renderer(Options);
    const std::string Bytes = Renderer.Render(Form.DesignFromControls(), QString(), ifPng);
    const QImage Expected = QImage::fromData(QByteArray(Bytes.data(), qsizetype(Bytes.size())));
    EXPECT_EQ(Fitted.size(), Expected.size());
    EXPECT_LT(Fitted.width(), 592);

    // Cancelling the dialog exports nothing and asks for no file.
    int Asked = 0;
    // Stands in for the export dialog; returning false is its Cancel.
    Form.AskExportChoice = [&](TExportChoice&) {
        ++Asked;
        return false;
    };
    Form.Action("Export")->trigger();
    EXPECT_EQ(Asked, 1);
    // Its shortcut reaches it from the text field too.
    Form.activateWindow();
    Ui.TextEdit->setFocus();
    // The text field has the focus and handles many keys itself. A count of 2 shows that this
    // combination still reaches the window's action.
    QTest::keyClick(Ui.TextEdit, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Asked, 2);
}

// Draw makes a picture from a request alone, without a window. A scale enlarges the pixels and is
// recorded as the device pixel ratio, so 1184 x 326 at 2 still takes up 592 x 163 on screen.
TEST_F(MainWindow, APreviewForAHighDensityScreenIsDrawnLarger) {
    TPreviewDrawer::TRequest Request;
    Request.Settings.Scale = 2;
    const QImage Sharp = TPreviewDrawer::Draw(Request);
    EXPECT_EQ(Sharp.size(), QSize(1184, 326));
    EXPECT_EQ(Sharp.devicePixelRatio(), 2.0);
    // An opaque design needs no alpha channel; a transparent one must have it.
    EXPECT_FALSE(Sharp.hasAlphaChannel());
    Request.Design.Transparent = true;
    Request.Settings.Scale = 1;
    const QImage Clear = TPreviewDrawer::Draw(Request);
    EXPECT_EQ(Clear.size(), QSize(592, 163));
    EXPECT_TRUE(Clear.hasAlphaChannel());
    // The window draws for its screen: at QT_SCALE_FACTOR=2 twice as large.
    Show();
    // A fractional screen ratio is rounded up, so 1.25 is drawn at 2 and scaled down. Taking off
    // 0.01 first keeps a ratio of 1.005 at 1 instead of doubling the picture for a rounding slip.
    EXPECT_EQ(Shown().devicePixelRatio(), std::ceil(Form.devicePixelRatioF() - 0.01));
}

namespace {

// Counts the paints a widget receives.
class TPaintCounter : public QObject {
public:
    // The counter watches from outside as an event filter, so the widget needs no change. Qt drops
    // the filter by itself when the counter is destroyed.
    explicit TPaintCounter(QWidget* Widget) { Widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        // Adds 1 for a paint and 0 for other events. Returning false passes the event on, so the
        // widget still paints itself.
        Paints += Event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The preview shows the current design after every change, whatever it shows
// in place of the label: a transparent design over a checkerboard, or (run
// again at QT_SCALE_FACTOR=2) the design drawn for a high-density screen.
// Each change must repaint the preview, and the repaint must show the change.
TEST_F(MainWindow, ThePreviewFollowsEveryControl) {
    // Shown as a transparent design opened from the command line is: the
    // label itself is never painted.
    Ui.TransparentCheckBox->setChecked(true);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Settle();
    // A scroll area paints its contents on the viewport, so that is the widget whose paints are
    // counted and whose pixels are compared.
    QWidget* Host = Form.Canvas().viewport();
    const TPaintCounter Counter(Host);
    // What the screen shows (read back at ratio 1, where the offscreen screen
    // can be read), and what painting the preview afresh gives.
    const auto Shown = [&] {
        // The window is grabbed as a whole by its id, so the viewport's corner has to be given in
        // the form's coordinates.
        const QPoint At = Host->mapTo(&Form, QPoint(0, 0));
        return Form.screen()
            ->grabWindow(Form.winId(), At.x(), At.y(), Host->width(), Host->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto Fresh = [&] { return Host->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const bool ReadsScreen = Form.devicePixelRatioF() == 1.0;
    // The changes build on each other, so their order matters: the stroke is switched on before
    // its width is stepped, and the text gets two lines before the alignment, which a single line
    // might not show.
    const std::pair<const char*, std::function<void()>> Changes[] = {
        {"Angle", [&] { Ui.AngleSpinEdit->setValue(30); }},
        {"Blur", [&] { Ui.BlurSpinEdit->setValue(40); }},
        {"Alpha", [&] { Ui.AlphaSpinEdit->setValue(50); }},
        {"Noise", [&] { Ui.NoiseSpinEdit->setValue(60); }},
        {"Spray", [&] { Ui.SpraySpinEdit->setValue(3); }},
        {"Shadow", [&] { Ui.ShadowCheckBox->setChecked(!Ui.ShadowCheckBox->isChecked()); }},
        {"ShadowBlur", [&] { Ui.ShadowBlurSpinEdit->setValue(10); }},
        {"ShadowAlpha", [&] { Ui.ShadowAlphaSpinEdit->setValue(100); }},
        {"OffsetX", [&] { Ui.OffsetXSpinEdit->setValue(9); }},
        {"OffsetY", [&] { Ui.OffsetYSpinEdit->setValue(-9); }},
        {"Outline", [&] { Ui.OutlineCheckBox->setChecked(true); }},
        {"HorzMirror", [&] { Ui.HorzMirrorCheckBox->setChecked(true); }},
        {"VertMirror", [&] { Ui.VertMirrorCheckBox->setChecked(true); }},
        {"TextColor", [&] { Form.ApplySwatchColor(Ui.TextColorShape, 0x2080F0); }},
        {"Gradual", [&] { Ui.GradualCheckBox->setChecked(!Ui.GradualCheckBox->isChecked()); }},
        {"Text", [&] { Ui.TextEdit->setText("Changed"); }},
        {"Stroke", [&] { Form.findChild<QCheckBox*>("StrokeCheckBox")->toggle(); }},
        {"StrokeWidth", [&] { Form.findChild<QSpinBox*>("StrokeWidthSpinEdit")->stepUp(); }},
        {"Bevel", [&] { Form.findChild<QCheckBox*>("BevelCheckBox")->toggle(); }},
        {"Lines", [&] { Ui.TextEdit->setText("Two\nlines"); }},
        {"Align", [&] { Form.findChild<QToolButton*>("AlignButton1")->click(); }},
        {"Arc", [&] { Form.findChild<QSpinBox*>("ArcSpinEdit")->stepUp(); }},
        {"ShadeColor",
         [&] { Form.ApplySwatchColor(Form.findChild<TColorSwatch*>("ShadeColorShape"), 0xFF); }},
        {"Undo", [&] { Form.Action("Undo")->trigger(); }},
        {"Redo", [&] { Form.Action("Redo")->trigger(); }},
        {"New", [&] { Form.Document().Show(TDesign{}); }},
    };
    for (const bool Transparent : {true, false}) {
        TDesign Start;
        Start.Transparent = Transparent;
        // Both rounds begin from a fresh design. Otherwise the second round would set values
        // already there, such as an angle of 30, and nothing would change.
        Form.ApplyDesign(Start);
        Settle();
        for (const auto& [Name, Change] : Changes) {
            const std::string What =
                std::string(Name) + (Transparent ? " (transparent)" : " (opaque)");
            // grab paints the widget and so raises the counter itself. The picture is taken before
            // the count is noted, and the next one only after the count has been checked, or a
            // repaint would seem to have happened when none did.
            const QImage Before = Fresh();
            const int Paints = Counter.Paints;
            Change();
            Settle();
            EXPECT_GT(Counter.Paints, Paints) << What << ": no repaint";
            const QImage After = Fresh();
            if (ReadsScreen) {
                // A repaint alone is not enough: it may have drawn the previous picture. What
                // stands on the screen must equal what painting afresh gives now.
                EXPECT_EQ(Shown(), After) << What << ": the screen shows an older picture";
            }
            // Redo and New have to pass the two checks above, but are not required to change the
            // picture.
            if (std::string_view(Name) != "Redo" && std::string_view(Name) != "New") {
                EXPECT_NE(After, Before) << What << ": the change does not show";
            }
        }
    }
}

// A burst of typed keys costs one rebuild, drawn once the keys are handled;
// any other action first draws what was typed.
TEST_F(WindowFiles, TypedKeysAreDrawnOnceTheyAreHandled) {
    Show();
    Form.activateWindow();
    Ui.TextEdit->setFocus();
    const uint64_t Before = Requests();
    QTest::keyClicks(Ui.TextEdit, "abcdefghij");
    EXPECT_EQ(Requests(), Before); // not yet: the keys come first
    // One pass of the event loop draws the ten letters together, so the count rises by 1 and not
    // by 10.
    QApplication::processEvents();
    EXPECT_EQ(Requests(), Before + 1);
    EXPECT_EQ(Label->Caption(), u"Tessavaneabcdefghij");
    EXPECT_TRUE(Form.isWindowModified());

    // Saved right after typing, the file holds the typed text and the
    // document stays clean once the keys are drawn.
    QTest::keyClicks(Ui.TextEdit, "kl");
    // The save comes while "kl" is still waiting to be drawn, so it must take in the typed text
    // first. The pass of the event loop after it must then not record the same letters as a new
    // change, which would mark the window modified.
    ASSERT_TRUE(Form.SaveDesign(Path("typed.tvn")));
    QApplication::processEvents();
    EXPECT_FALSE(Form.isWindowModified());
    EXPECT_EQ(TDesign::Load(Path("typed.tvn").toStdU16String()).Text, u"Tessavaneabcdefghijkl");
    EXPECT_EQ(Label->Caption(), u"Tessavaneabcdefghijkl");
}

// The colour dialog shows each colour in the preview as it is picked; Cancel
// gives the earlier colour back, and an accepted pick is one undo step.
TEST_F(MainWindow, AColourPickPreviewsLiveAndIsOneStep) {
    Show();
    const int Steps = Form.Document().UndoStack().count();
    // Cancel is tried first. It must leave the text black, so the round with OK starts from the
    // same colour and from the same number of steps.
    for (const bool Accept : {false, true}) {
        std::vector<TColor> Seen;
        // Runs inside the dialog's event loop, as the mouse click below returns only once the
        // dialog is closed. That is also why the local variables can be captured by reference.
        QTimer::singleShot(0, [&] {
            auto* Dialog = Form.findChild<QColorDialog*>("LiveColorDialog");
            ASSERT_NE(Dialog, nullptr);
            for (const QColor Colour : {QColor(255, 0, 0), QColor(0, 128, 255)}) {
                Dialog->setCurrentColor(Colour);
                // Read straight after the colour is set, while the dialog is still open, which
                // shows that the preview follows at once.
                Seen.push_back(Label->Font().Color());
            }
            if (Accept)
                Dialog->accept();
            else
                Dialog->reject();
        });
        QTest::mouseClick(Ui.TextColorShape, Qt::LeftButton);
        // The label's colours are 0xBBGGRR. Red (255, 0, 0) becomes 0x0000FF, and (0, 128, 255)
        // becomes 0xFF8000.
        EXPECT_EQ(Seen, (std::vector<TColor>{0x0000FF, 0xFF8000})) << Accept;
        EXPECT_EQ(Label->Font().Color(), Accept ? TColor(0xFF8000) : clBlack) << Accept;
        EXPECT_EQ(Ui.TextColorShape->Color(), Accept ? TColor(0xFF8000) : clBlack) << Accept;
        // Two colours were tried in each round, yet OK adds one step and Cancel none.
        EXPECT_EQ(Form.Document().UndoStack().count(), Steps + (Accept ? 1 : 0)) << Accept;
        EXPECT_EQ(Form.isWindowModified(), Accept);
    }
    Form.Action("Undo")->trigger();
    EXPECT_EQ(Label->Font().Color(), clBlack);
}

TEST_F(MainWindow, TheFocusMovesAsTheWindowReads) {
    // The order in which Tab is meant to move, written out as a whole. A control put into this
    // order needs its place here, and moving one in the form means moving it here.
    const QWidget* Expected[] = {Ui.TextEdit,
                                 Ui.FontCombox,
                                 Ui.FontButton,
                                 Ui.BoldCheckBox,
                                 Ui.ItalicCheckBox,
                                 Ui.StrikeOutCheckBox,
                                 Ui.UnderlineCheckBox,
                                 Ui.VertMirrorCheckBox,
                                 Ui.HorzMirrorCheckBox,
                                 Ui.OutlineCheckBox,
                                 Ui.SizeSpinEdit,
                                 Ui.AngleSpinEdit,
                                 Ui.BlurSpinEdit,
                                 Ui.NoiseSpinEdit,
                                 Ui.AlphaSpinEdit,
                                 Ui.SpraySpinEdit,
                                 Ui.TextureCheckBox,
                                 Ui.ImagePanel,
                                 Ui.TextureComboBox,
                                 Ui.TextColorShape,
                                 Ui.BackgroundColorShape,
                                 Ui.TransparentCheckBox,
                                 Ui.GradualCheckBox,
                                 Ui.StartColorShape,
                                 Ui.EndColorShape,
                                 Ui.GradualComboBox,
                                 Ui.ShadowCheckBox,
                                 Ui.ShadowColorShape,
                                 Ui.ShadowBlurSpinEdit,
                                 Ui.OffsetXSpinEdit,
                                 Ui.ShadowAlphaSpinEdit,
                                 Ui.OffsetYSpinEdit,
                                 Ui.LoadButton,
                                 Ui.SaveButton,
                                 Ui.SaveasButton,
                                 Ui.CloseButton};
    // The chain as Tab follows it, from the text, over the widgets that take focus.
    std::vector<const QWidget*> Chain;
    // nextInFocusChain runs in a ring through widgets that take no focus and through disabled ones
    // too, so just the listed widgets are gathered. The walk ends when as many are found as are
    // expected; starting at the text edit gives both lists the same first entry.
    for (QWidget* At = Ui.TextEdit; Chain.size() < std::size(Expected); At = At->nextInFocusChain())
        if (std::find(std::begin(Expected), std::end(Expected), At) != std::end(Expected))
            Chain.push_back(At);
    EXPECT_TRUE(std::equal(Chain.begin(), Chain.end(), std::begin(Expected)));
    // The comparison above says only whether the orders agree; this loop names the place and the
    // widget where they part.
    for (size_t I = 0; I < Chain.size(); ++I)
        EXPECT_EQ(Chain[I], Expected[I])
            << "at " << I << ": " << Chain[I]->objectName().toStdString();
}

// Covers what the window tells the user in its status bar, and that Save As can be reached by
// keyboard.
TEST_F(MainWindow, TheWindowSaysItsSizeAndOffersSaveAsEverywhere) {
    Show();
    auto* Size = Form.findChild<QLabel*>("CanvasSize");
    ASSERT_NE(Size, nullptr);
    EXPECT_EQ(Size->text(), QStringLiteral("%1 \u00d7 %2 pixels")
                                .arg(Form.PreviewLabel().ClientWidth())
                                .arg(Form.PreviewLabel().ClientHeight()));
    // The standard Save As key is empty on some platforms, so the check holds there only if the
    // window supplies a shortcut of its own.
    EXPECT_FALSE(Form.Action("SaveAs")->shortcuts().isEmpty());

    // A font style a design cannot hold is said, not dropped silently.
    QFont Condensed(QStringLiteral("Liberation Sans"));
    // The design stores the family, the size and the four plain styles, but no stretch. The
    // message begins with the name of what was left out.
    Condensed.setStretch(QFont::Condensed);
    Form.ApplyChosenFont(Condensed);
    EXPECT_TRUE(Form.findChild<QStatusBar*>("StatusBar")
                    ->currentMessage()
                    .startsWith("Condensed is not kept"));
}

// Qt adds the foundry in brackets when several provide the same family, as in "Name [Foundry]".
// The list must have reduced such names to the family alone.
TEST(FontList, EachFamilyOnceAndSymbolFontsReadable) {
    const QStringList Families = ListedFontFamilies();
    for (const QString& Family : Families)
        EXPECT_FALSE(Family.contains(QLatin1Char('['))) << Family.toStdString();
    EXPECT_TRUE(Families.contains("Liberation Sans"));
    // True for fonts that can show their own name in their own letters. Symbol fonts would show it
    // as signs, which nobody can read in a list.
    EXPECT_TRUE(WritesOwnName("Liberation Sans"));
    EXPECT_TRUE(WritesOwnName("DejaVu Sans"));
    for (const char* Symbols : {"Standard Symbols PS", "D050000L"}) {
        // Which symbol fonts are installed differs between machines, so each is checked only if
        // the list holds it.
        if (Families.contains(QLatin1String(Symbols))) {
            EXPECT_FALSE(WritesOwnName(QLatin1String(Symbols))) << Symbols;
        }
    }
}
