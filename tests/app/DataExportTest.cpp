// Export from Data keeps the user safe: pictures already in the folder are
// replaced, kept or left alone as the user chooses, before anything there is
// touched; any row and the longest one can be seen first; the dialog says
// plainly when nothing was exported.
#include "WindowFixtures.h"

#include "app/DataExportDialog.h"
#include "app/DataSizeChoice.h"
#include "app/RowFits.h"
#include "app/RowPicture.h"
#include "cli/DesignRenderer.h"
#include "document/ImageExport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

// Waits until Spy has heard Count signals, however many came before.
bool Heard(QSignalSpy& Spy, qsizetype Count) {
    while (Spy.size() < Count)
        if (!Spy.wait(30000))
            return false;
    return true;
}

class DataExport : public WindowFiles {
protected:
    DataExport() { qputenv("TESSAVANE_RENDER", TV_RENDER_BINARY); }
    ~DataExport() override {
        if (Dialog != nullptr)
            Dialog->reject();
        qunsetenv("TESSAVANE_RENDER");
    }

    void Open(const char* Table, const std::string& Rows) {
        WriteBytes(Path(Table), Rows);
        Ui.TextEdit->setText("Hello {name}");
        Form.Action("ExportData")->trigger();
        Dialog = Form.findChild<TDataExportDialog*>();
        ASSERT_NE(Dialog, nullptr);
        Dialog->FolderEdit()->setText(Path("out"));
        Dialog->TableEdit()->setText(Path(Table));
    }
    // Exports and waits for the end; the status it ends with.
    QString Export() {
        QSignalSpy Ended(Dialog, &TDataExportDialog::Finished);
        Dialog->ExportButton()->click();
        EXPECT_TRUE(Ended.wait(60000));
        return Dialog->Status()->text();
    }
    QStringList Folder() const {
        return QDir(Path("out"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TDataExportDialog* Dialog = nullptr;
};

} // namespace

TEST_F(DataExport, PicturesAlreadyThereAreReplacedKeptOrLeftAsTheUserChooses) {
    Open("guests.csv", "name\nAda\nBob\nCy\n");
    Dialog->findChild<QLineEdit*>("NameEdit")->setText("{name}");
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    const struct {
        TDataExportDialog::TExisting Choice;
        const char* Status;
        QStringList Folder;
        bool AdaReplaced;
    } Cases[] = {
        {TDataExportDialog::exCancel,
         "Cancelled: nothing was written",
         {"Ada.png", "Zed.png"},
         false},
        {TDataExportDialog::exSkip,
         "Done: 2 pictures written",
         {"Ada.png", "Bob.png", "Cy.png", "Zed.png"},
         false},
        {TDataExportDialog::exReplace,
         "Done: 3 pictures written",
         {"Ada.png", "Bob.png", "Cy.png", "Zed.png"},
         true},
    };
    for (const auto& Case : Cases) {
        // An unrelated picture under a row's name, and one under no row's.
        for (const char* Name : {"out/Ada.png", "out/Zed.png"})
            WriteBytes(Path(Name), "mine");
        for (const char* Name : {"out/Bob.png", "out/Cy.png"})
            QFile::remove(Path(Name));
        QList<std::pair<qsizetype, qsizetype>> Asked;
        Dialog->AskExisting = [&Asked, &Case](qsizetype Existing, qsizetype Count) {
            Asked.append({Existing, Count});
            return Case.Choice;
        };
        const QString Status = Export();
        EXPECT_TRUE(Status.startsWith(Case.Status)) << Status.toStdString();
        EXPECT_EQ(Asked, (QList<std::pair<qsizetype, qsizetype>>{{1, 3}}));
        // Nothing half-done and no staging left behind.
        EXPECT_EQ(Folder(), Case.Folder) << Status.toStdString();
        EXPECT_EQ(ReadBytes(Path("out/Ada.png")) != "mine", Case.AdaReplaced);
        EXPECT_EQ(ReadBytes(Path("out/Zed.png")), "mine");
    }
    // A folder with none of the names: nothing to ask.
    int Asked = 0;
    Dialog->AskExisting = [&Asked](qsizetype, qsizetype) {
        ++Asked;
        return TDataExportDialog::exCancel;
    };
    Dialog->FolderEdit()->setText(Path("fresh"));
    EXPECT_TRUE(Export().startsWith("Done: 3 pictures written"));
    EXPECT_EQ(Asked, 0);

    // A name taken by a folder cannot be replaced: said, and the rest written.
    ASSERT_TRUE(QDir().mkpath(Path("taken/Bob.png")));
    Dialog->FolderEdit()->setText(Path("taken"));
    Dialog->AskExisting = [](qsizetype, qsizetype) { return TDataExportDialog::exReplace; };
    const QString Status = Export();
    EXPECT_TRUE(Status.startsWith("Done: 2 pictures written")) << Status.toStdString();
    EXPECT_TRUE(Status.contains("1 picture could not be written")) << Status.toStdString();
    EXPECT_TRUE(Dialog->Messages()->toPlainText().contains("Bob.png"));
    EXPECT_TRUE(QFileInfo(Path("taken/Bob.png")).isDir());
}

TEST_F(DataExport, NothingExportedOrCancelledIsSaidPlainly) {
    Open("bad.csv", "other\nx\ny\n");
    const QString Status = Export();
    EXPECT_TRUE(Status.startsWith("Nothing was exported")) << Status.toStdString();
    EXPECT_FALSE(Status.contains("Done")) << Status.toStdString();
    EXPECT_TRUE(Dialog->Messages()->toPlainText().contains("no column \"name\""));
    EXPECT_EQ(Folder(), QStringList());

    std::string Many = "name\n";
    for (int Row = 0; Row < 3000; ++Row)
        Many += "Guest " + std::to_string(Row) + "\n";
    WriteBytes(Path("many.csv"), Many);
    Dialog->TableEdit()->setText(Path("many.csv"));
    QSignalSpy Ended(Dialog, &TDataExportDialog::Finished);
    QSignalSpy Progressed(Dialog->Progress(), &QProgressBar::valueChanged);
    Dialog->ExportButton()->click();
    ASSERT_TRUE(Progressed.wait(60000)); // the first rows are drawn
    Dialog->reject();
    ASSERT_TRUE(Ended.wait(60000));
    EXPECT_TRUE(Dialog->Status()->text().startsWith("Cancelled: nothing was written"))
        << Dialog->Status()->text().toStdString();
    EXPECT_FALSE(Dialog->Messages()->toPlainText().contains("interrupted"))
        << Dialog->Messages()->toPlainText().toStdString();
    EXPECT_EQ(Folder(), QStringList());
}

TEST_F(DataExport, ATypedTableIsShownWithAnyRowAndItsLongestValue) {
    Open("first.csv", "name\nAl\nBo\n");
    // No focus change: the pictures follow the typed path once typing pauses.
    QSignalSpy Previewed(Dialog, &TDataExportDialog::PreviewReady);
    QSignalSpy Longest(Dialog->LongestRow(), &TRowPicture::Drawn);
    ASSERT_TRUE(Heard(Previewed, 1));
    EXPECT_FALSE(Dialog->PreviewLabels()[0]->pixmap().isNull());
    ASSERT_TRUE(Heard(Longest, 1));

    WriteBytes(Path("second.csv"), "name,note\nAl,x\nBartholomew Longfellow,y\nCy,z\nDee,w\n");
    Dialog->TableEdit()->setText(Path("second.csv"));
    ASSERT_TRUE(Heard(Previewed, 2));
    EXPECT_EQ(Dialog->PreviewLabels()[2]->toolTip(), "Row 3");
    ASSERT_TRUE(Heard(Longest, 2));
    EXPECT_EQ(Longest.last().value(0).toString(), QString());
    EXPECT_EQ(Dialog->LongestRow()->Row(), 2);
    EXPECT_FALSE(Dialog->findChild<QLabel*>("LongestRowPicture")->pixmap().isNull());

    // Any row by its number, past the first ones.
    QSignalSpy Chosen(Dialog->ChosenRow(), &TRowPicture::Drawn);
    EXPECT_EQ(Dialog->RowEdit()->maximum(), 4);
    Dialog->RowEdit()->setValue(4);
    ASSERT_TRUE(Heard(Chosen, 1));
    EXPECT_EQ(Chosen.last().value(0).toString(), QString());
    EXPECT_EQ(Dialog->ChosenRow()->Row(), 4);
    EXPECT_EQ(Dialog->findChild<QLabel*>("ChosenRowPicture")->toolTip(), "Row 4");
}

TEST_F(DataExport, ThePicturesTakeTheChosenSizeAndScale) {
    Open("guests.csv", "name\nAda\n");
    const struct {
        int Size, Scale;
        QSize Drawn;
    } Cases[] = {{0, 1, {592, 163}}, {5, 1, {800, 400}}, {2, 2, {2400, 1260}}};
    for (const auto& Case : Cases) {
        Dialog->Sizes()->SizeList()->setCurrentIndex(Case.Size);
        Dialog->Sizes()->ScaleEdit()->setValue(Case.Scale);
        Dialog->AskExisting = [](qsizetype, qsizetype) { return TDataExportDialog::exReplace; };
        ASSERT_TRUE(Export().startsWith("Done:")) << Dialog->Status()->text().toStdString();
        EXPECT_EQ(QImage(Path("out/untitled-1.png")).size(), Case.Drawn) << Case.Size;
    }
    // Fit to the text: the smallest box around it, about twice as large at 2.
    Dialog->Sizes()->SizeList()->setCurrentIndex(1);
    QList<QSize> Fitted;
    for (int Scale : {1, 2}) {
        Dialog->Sizes()->ScaleEdit()->setValue(Scale);
        ASSERT_TRUE(Export().startsWith("Done:"));
        Fitted << QImage(Path("out/untitled-1.png")).size();
    }
    EXPECT_LT(Fitted[0].height(), 163);
    EXPECT_NEAR(Fitted[1].width(), 2 * Fitted[0].width(), 2);
    EXPECT_NEAR(Fitted[1].height(), 2 * Fitted[0].height(), 2);
}

// The window's canvas size is the pictures' size unless another is chosen.
TEST_F(DataExport, ThePicturesTakeTheCanvasSize) {
    Form.Canvas().SetCanvasSize(QSize(320, 120));
    Open("guests.csv", "name\nAda\n");
    EXPECT_EQ(Dialog->Sizes()->SizeList()->currentText(),
              QStringLiteral("As the canvas, 320 \u00d7 120"));
    ASSERT_TRUE(Export().startsWith("Done:")) << Dialog->Status()->text().toStdString();
    EXPECT_EQ(QImage(Path("out/untitled-1.png")).size(), QSize(320, 120));
}

// The export runs a copy of the design saved in a folder of its own: the
// pictures of the layers above the first (a picture layer, a layer's texture)
// are still found beside the design the window opened, and each row is
// drawn as the renderer draws the design with that row.
TEST_F(DataExport, ALayersPicturesAreFoundFromTheDesignsFolder) {
    QDir().mkpath(Path("designs/pictures"));
    QImage Red(16, 16, QImage::Format_RGB32);
    Red.fill(qRgb(220, 10, 10));
    ASSERT_TRUE(Red.save(Path("designs/pictures/red.png")));
    const std::string Layered =
        "[text]\nText=Name\n[layers]\nCount=2\n[layer2]\nKind=text\nAnchor=top-left\nX=4\nY=4\n"
        "[layer2.text]\nText=Badge\n[layer2.texture]\nTexture=1\nImage=pictures/red.png\n"
        "[layer3]\nKind=picture\nImage=pictures/red.png\nAnchor=top-right\nX=580\nY=10\n";
    WriteBytes(Path("designs/badge.tvn"), Layered);
    ASSERT_TRUE(Form.LoadDesign(Path("designs/badge.tvn")));
    Open("guests.csv", "name\nAda\n");
    ASSERT_TRUE(Export().startsWith("Done:")) << Dialog->Status()->text().toStdString();

    TRenderOptions Options;
    Options.SizeGiven = true; // the dialog's size: as the preview
    const TDesignRenderer Renderer(Options);
    TDesign Design = TDesign::LoadComposition(Path("designs/badge.tvn").toStdU16String());
    Design.Text = u"Hello Ada";
    const std::string Png = Renderer.Render(Design, Path("designs/badge.tvn"), ifPng);
    const QImage Expected =
        QImage::fromData(reinterpret_cast<const uchar*>(Png.data()), int(Png.size()), "PNG");
    EXPECT_EQ(QImage(Path("out/badge-1.png")).convertToFormat(QImage::Format_ARGB32),
              Expected.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(Expected.pixel(570, 15), qRgb(220, 10, 10)); // the picture is there
}

// A row whose value is too long for the picture is listed by its number once
// the export ends, in plain words, and not among the rows that failed.
TEST_F(DataExport, RowsWhoseTextIsCutAreListedAfterTheExport) {
    Open("guests.csv",
         "name\nAda\n\"Bartholomew Fitzwilliam-Montgomery the Third, of the Long Names\"\nBo\n");
    const QString Status = Export();
    EXPECT_TRUE(Status.startsWith("Done: 3 pictures written")) << Status.toStdString();
    EXPECT_TRUE(Status.endsWith("The text of 1 row did not fit as designed (listed above)."))
        << Status.toStdString();
    EXPECT_EQ(Dialog->Messages()->toPlainText(), "The text does not fit and is cut off in row 2.");
}

TEST(RowFits, TheRendererSaysOfARowAreReadAndSaidByRow) {
    TRowFits Fits(QStringLiteral("/data/t.csv"));
    const struct {
        const char* Message;
        bool Taken;
    } Cases[] = {
        {"/data/t.csv row 7: the text (1292x50) is cut by the 592x163 picture, 700 pixels across "
         "lost; use --fit, --size 1292x163 or a smaller font",
         true},
        {"/data/t.csv row 3: layer 2: the text (235x9) does not fit its box (200x60) even at "
         "MinSize=6; it is cut at the box",
         true},
        {"/data/t.csv row 12: layer 1: the text is drawn at size 20 instead of 33 to fit its box",
         true},
        {"/data/t.csv row 4: 2 fields, but the header has 1", false},
        {"/other.csv row 5: layer 2: the text (235x9) does not fit its box (200x60); it is cut at "
         "the box",
         false},
        {"/data/t.csv: no column \"name\"", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Fits.Take(QString::fromUtf8(Case.Message)), Case.Taken) << Case.Message;
    EXPECT_EQ(Fits.Rows(), 3);
    EXPECT_EQ(Fits.Summary(),
              QStringList({"The text does not fit and is cut off in rows 3 and 7.",
                           "The text is drawn smaller than its size to fit its box in row 12."}));

    TRowFits Many(QStringLiteral("t.csv"));
    for (int Row = 1; Row <= 15; ++Row)
        Many.Take(QStringLiteral("t.csv row %1: layer 1: the text (9x9) does not fit its box "
                                 "(5x5); it is cut at the box")
                      .arg(Row));
    EXPECT_EQ(Many.Summary(), QStringList("The text does not fit and is cut off in rows 1, 2, 3, "
                                          "4, 5, 6, 7, 8, 9, 10, 11, 12 and 3 more."));
}
