// Keys and dialogs as people expect them: Esc only closes what is open, Ctrl+Y
// redoes, file dialogs open where the design is with its name, a typed
// extension chooses the format, the font dialog opens on the design's font,
// and the text's line limit is said when it is hit.
#include "WindowFixtures.h"

#include "app/DialogStart.h"
#include "app/RecentFiles.h"
#include "document/TextLines.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// Points $HOME at a folder of the test's own for as long as it lives.
class THome {
public:
    // HOME is read into FOld before the body overwrites it. Dir is declared first, so its folder
    // already exists when its path goes into HOME.
    THome() : FOld(qgetenv("HOME")) { qputenv("HOME", Dir.path().toLocal8Bit()); }
    // The body runs before the members are destroyed, so HOME points back to the old folder before
    // Dir deletes its own.
    ~THome() { qputenv("HOME", FOld); }
    // A copy that died early would put HOME back while the first object still needs it.
    THome(const THome&) = delete;
    THome& operator=(const THome&) = delete;

    QTemporaryDir Dir;

private:
    QByteArray FOld;
};

// Runs Look on the next modal dialog as soon as it shows, then closes it.
void OnNextDialog(const std::function<void(QDialog&)>& Look) {
    // Call this before the code that opens the dialog: that call blocks, and the timer fires
    // inside the dialog's own event loop. Rejecting the dialog ends that loop and lets the call
    // return as cancelled. Look is captured by value because it runs after this function has
    // returned. If no modal dialog is up when the timer fires, Look is never called.
    QTimer::singleShot(0, [Look] {
        if (auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            Look(*Dialog);
            Dialog->reject();
        }
    });
}

QString StatusMessage(const TMainForm& Form) {
    return Form.findChild<QStatusBar*>(QStringLiteral("StatusBar"))->currentMessage();
}

} // namespace

// People press Esc by reflex to close a list: it must never ask to save, save
// or open anything.
TEST_F(WindowFiles, EscClosesAnOpenListAndDoesNothingElse) {
    Show();
    ASSERT_TRUE(Form.SaveDesign(Path("kept.tvn")));
    const std::string Saved = ReadBytes(Path("kept.tvn"));
    Ui.SizeSpinEdit->setValue(41); // unsaved work
    int Asked = 0;
    // Answering Save makes a wrong question show twice: in the count, and in the bytes of
    // kept.tvn, which would then hold size 41.
    Form.AskToSave = [&Asked] {
        ++Asked;
        return QMessageBox::Save;
    };
    int Dialogs = 0;
    // Closes what it counts, since a modal dialog left open would block the test instead of
    // failing it.
    const auto CountDialogs = [&Dialogs] {
        if (QWidget* Dialog = QApplication::activeModalWidget()) {
            ++Dialogs;
            Dialog->close();
        }
    };
    QSignalSpy Loads(Ui.LoadButton, &QPushButton::clicked);
    Ui.GradualCheckBox->setChecked(true);
    Ui.TextureCheckBox->setChecked(true);
    for (QComboBox* List : {Ui.FontCombox, Ui.GradualComboBox, Ui.TextureComboBox}) {
        const int Index = List->currentIndex();
        List->showPopup();
        QApplication::processEvents();
        ASSERT_TRUE(List->view()->isVisible()) << List->objectName().toStdString();
        // Queued before the key press, so that it fires either inside the loop of a dialog the key
        // opened or in the processEvents below.
        QTimer::singleShot(0, CountDialogs);
        QTest::keyClick(List->view(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(List->view()->isVisible()) << List->objectName().toStdString();
        EXPECT_EQ(List->currentIndex(), Index) << List->objectName().toStdString();
    }
    // Now with no list open: Esc goes straight to an edit, a spin box and the window itself.
    for (QWidget* Focus : std::initializer_list<QWidget*>{Ui.TextEdit, Ui.SizeSpinEdit, &Form}) {
        Focus->setFocus();
        QTimer::singleShot(0, CountDialogs);
        QTest::keyClick(Focus, Qt::Key_Escape);
        QApplication::processEvents();
    }
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Dialogs, 0);
    EXPECT_EQ(Loads.count(), 0);
    EXPECT_EQ(ReadBytes(Path("kept.tvn")), Saved);
    EXPECT_EQ(Ui.SizeSpinEdit->value(), 41);
    EXPECT_TRUE(Form.isWindowModified());
}

TEST_F(MainWindow, CtrlYRedoesBesideCtrlShiftZ) {
    Show();
    // An action's shortcut() gives only the first key, so the whole list is read.
    const QList<QKeySequence> Keys = Form.Action("Redo")->shortcuts();
    EXPECT_TRUE(Keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(Keys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    // Wherever the focus is, the edits' own undo gives way to the design's.
    Ui.BlurSpinEdit->setValue(30);
    // A spin box takes its typing in an inner line edit, which has an undo of its own, so the keys
    // are sent there. Each pass goes from 30 to 0 and back to 30, which leaves the next one the
    // same start.
    for (QWidget* Focus : std::initializer_list<QWidget*>{
             Ui.TextEdit, Ui.SizeSpinEdit->findChild<QLineEdit*>(), Ui.BoldCheckBox}) {
        Focus->setFocus();
        QTest::keyClick(Focus, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Ui.BlurSpinEdit->value(), 0) << Focus->objectName().toStdString();
        QTest::keyClick(Focus, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Ui.BlurSpinEdit->value(), 30) << Focus->objectName().toStdString();
    }
}

TEST(DialogStart, OpensOnTheFileElseAFolderThatExists) {
    THome Home;
    const QString HomePath = Home.Dir.path();
    // Only the path is built here; the folder is created after the cases, which need it missing.
    const QString Documents = QDir(HomePath).filePath(QStringLiteral("Documents"));
    // Never the documents folder while it does not exist.
    EXPECT_EQ(DocumentsOrHome(), HomePath);
    // A current file wins over the folder and the name as long as its folder exists; x.tvn itself
    // is never created. When its folder is missing, its name is dropped too: /no/such/folder/x.tvn
    // with a.tvn gives a.tvn at home.
    const struct {
        QString Current, Folder, Name, Start;
    } Cases[] = {
        {{}, {}, "Untitled.tvn", HomePath + "/Untitled.tvn"},
        {{}, {}, {}, HomePath},
        {{}, "/no/such/folder", "a.png", HomePath + "/a.png"},
        {{}, "/tmp", "a.png", "/tmp/a.png"},
        {HomePath + "/x.tvn", "/tmp", "a.tvn", HomePath + "/x.tvn"},
        {"/no/such/folder/x.tvn", {}, "a.tvn", HomePath + "/a.tvn"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DialogStart(Case.Current, Case.Folder, Case.Name), Case.Start)
            << Case.Current.toStdString() << " | " << Case.Folder.toStdString();
    ASSERT_TRUE(QDir().mkpath(Documents));
    EXPECT_EQ(DocumentsOrHome(), Documents);
    EXPECT_EQ(DialogStart({}, {}, "Untitled.tvn"), Documents + "/Untitled.tvn");

    EXPECT_EQ(BesideDesign(QString(), ".png"), QString());
    // Only the last extension is replaced, so the ".v2" in the name stays.
    EXPECT_EQ(BesideDesign("/work/cards/Gala.v2.tvn", ".gif"), "/work/cards/Gala.v2.gif");
}

TEST_F(WindowFiles, FileDialogsOpenWhereTheDesignIsWithItsName) {
    THome Home;
    // A remembered folder comes before the home folder, so both are emptied first.
    TRecentFiles().SetLastFolder(QStringLiteral("design"), QString());
    TRecentFiles().SetLastFolder(QStringLiteral("export"), QString());
    Show();
    const auto Shown = [](QDialog& Dialog) {
        // The cast is unchecked: use this only where the next dialog is a file dialog.
        auto& Files = static_cast<QFileDialog&>(Dialog);
        return Files.selectedFiles().value(0);
    };
    QString Offered;
    const auto Catch = [&](QDialog& Dialog) { Offered = Shown(Dialog); };
    // Untitled: at home (no documents folder here), under the design's name.
    OnNextDialog(Catch);
    EXPECT_FALSE(Form.SaveAs());
    EXPECT_EQ(Offered, Home.Dir.filePath("Untitled.tvn"));

    // Saved: on its file; Export Image beside it, named after it.
    ASSERT_TRUE(Form.SaveDesign(Path("Gala.tvn")));
    OnNextDialog(Catch);
    Form.SaveAs();
    EXPECT_EQ(Offered, Path("Gala.tvn"));
    // Answers the export's options without a dialog, so the next modal one is the file dialog.
    Form.AskExportChoice = [](TExportChoice&) { return true; };
    OnNextDialog(Catch);
    Form.Action("Export")->trigger();
    EXPECT_EQ(Offered, Path("Gala.png"));
}

TEST_F(WindowFiles, ATypedExtensionChoosesTheFormat) {
    Show();
    // A known extension beats the filter, in capitals too: card.webp stays WebP under filter 4.
    // Without one the filter decides, so "card" gets .bmp, and an unknown one is replaced:
    // card.txt under filter 1 becomes card.png.
    const struct {
        const char* Typed;
        int Filter;
        const char* Written;
        std::string_view Magic;
    } Cases[] = {{"card.gif", 1, "card.gif", "GIF8"},
                 {"card.JPEG", 1, "card.JPEG", "\xFF\xD8\xFF"},
                 {"card.webp", 4, "card.webp", "RIFF"},
                 {"card", 4, "card.bmp", "BM"},
                 {"card.txt", 1, "card.png", "\x89PNG"}};
    for (const auto& Case : Cases) {
        const auto Written = Form.SaveImage(Path(Case.Typed), Case.Filter);
        ASSERT_TRUE(Written.has_value()) << Case.Typed;
        EXPECT_EQ(*Written, Path(Case.Written));
        // The first bytes show that the content, and not just the name, is in that format.
        EXPECT_TRUE(ReadBytes(*Written).starts_with(Case.Magic)) << Case.Typed;
    }
}

TEST_F(MainWindow, TheFontDialogOpensOnTheDesignsFont) {
    Show();
    Form.SelectFontName(QStringLiteral("Arial"));
    Ui.BoldCheckBox->setChecked(true);
    Ui.SizeSpinEdit->setValue(40);
    QFont Opened;
    OnNextDialog(
        [&Opened](QDialog& Dialog) { Opened = static_cast<QFontDialog&>(Dialog).currentFont(); });
    Ui.FontButton->click();
    // QFontInfo gives the family really used, which differs from "Arial" where that font is not
    // installed.
    EXPECT_EQ(Opened.family(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
    EXPECT_TRUE(Opened.bold());
    EXPECT_EQ(Opened.pointSize(), 40);
    EXPECT_EQ(Ui.FontCombox->currentText(), "Arial"); // cancelled: nothing changed
}

TEST_F(MainWindow, TheLineLimitIsSaidWhenItIsHit) {
    Show();
    // 19 short lines and "last" make 20: full, but not over, so no message yet. Return would start
    // the 21st.
    Ui.TextEdit->setText(QStringLiteral("l\n").repeated(int(MaxTextLines) - 1) +
                         QStringLiteral("last"));
    Ui.TextEdit->setFocus();
    EXPECT_EQ(StatusMessage(Form), QString());
    QTest::keyClick(Ui.TextEdit, Qt::Key_Return);
    EXPECT_EQ(StatusMessage(Form), "A design holds at most 20 lines");

    Ui.TextEdit->clear();
    // 24 line breaks where 19 are allowed: the text is still taken, with the lines beyond the
    // limit joined.
    QGuiApplication::clipboard()->setText(QStringLiteral("l\n").repeated(24));
    Ui.TextEdit->paste();
    EXPECT_TRUE(StatusMessage(Form).contains("joined")) << StatusMessage(Form).toStdString();
    EXPECT_EQ(Ui.TextEdit->text().count(u'\n'), int(MaxTextLines) - 1);
}
