// The main window's commands around the form: the menu bar and its actions,
// the document's New, Open, Save and Save As with the question before losing
// changes, recent designs, undo steps, the clipboard, drag and drop, and the
// mnemonics and tooltips of the controls.
#include "app/CanvasView.h"
#include "app/ColorSwatch.h"
#include "app/DataExportDialog.h"
#include "app/DesignDocument.h"
#include "app/DialogStart.h"
#include "app/EditKeys.h"
#include "app/LayersPanel.h"
#include "app/MainForms.h"
#include "app/TextLinesEdit.h"
#include "app/TypingCoalescer.h"
#include "app/WindowStatus.h"
#include "document/TextLines.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "ui_MainForms.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString DesignFilter = QStringLiteral("TVN files (*.tvn)");
// Lower case without the dot, as IsPictureFile compares a suffix it has lowered first; an entry in
// capitals would never match.
const QStringList PictureSuffixes = {"bmp", "ico", "png", "gif", "jpg", "jpeg", "svg", "svgz"};

// The local file a drag carries, when it carries exactly one.
QString DraggedFile(const QMimeData* Data) {
    // No data, no links or two and more files all give an empty name, so dragEnterEvent and
    // dropEvent have one case to test for.
    if (Data == nullptr || !Data->hasUrls() || Data->urls().size() != 1)
        return {};
    // A link to a web page or a remote file counts as no file: toLocalFile is asked only for file
    // links.
    const QUrl Url = Data->urls().constFirst();
    return Url.isLocalFile() ? Url.toLocalFile() : QString();
}

// Goes by the name alone, in any case: suffix() is what follows the last dot, so "poster.v2.TVN"
// is a design and "poster.tvn.bak" is not.
bool IsDesignFile(const QString& FileName) {
    return QFileInfo(FileName).suffix().compare(QLatin1String("tvn"), Qt::CaseInsensitive) == 0;
}

// Goes by the name alone. Whether the file holds a readable picture shows only when dropEvent
// loads it.
bool IsPictureFile(const QString& FileName) {
    return PictureSuffixes.contains(QFileInfo(FileName).suffix().toLower());
}

} // namespace

QString TMainForm::ExamplesFolder() {
    // Installed under share/tessavane, else beside the program in the build.
    const QDir Programs(QCoreApplication::applicationDirPath());
    // The macro is a string literal that the compiler joins with "/examples". QDir::filePath sets
    // a relative path under the program's folder and returns an absolute one unchanged.
    const QString Installed = Programs.filePath(QStringLiteral(TV_DATA_FROM_BIN "/examples"));
    if (QFileInfo(Installed).isDir())
        return QDir::cleanPath(Installed);
    // This folder is returned without a test that it exists. If it does not, CreateCommands finds
    // no files in it and greys out the Examples menu.
    return Programs.filePath(QStringLiteral("examples"));
}

// Serves both the link in the menu bar's corner and the Help menu's Guide command.
void TMainForm::WebLabelClick() {
    // The installed guide, else the one the build puts beside the program.
    const QDir Programs(QCoreApplication::applicationDirPath());
    QString Guide = Programs.filePath(QStringLiteral(TV_DOC_FROM_BIN "/UserGuide.html"));
    // cleanPath folds any ".." out of the path, which also appears in the error message below.
    Guide = QFileInfo::exists(Guide) ? QDir::cleanPath(Guide)
                                     : Programs.filePath(QStringLiteral("UserGuide.html"));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Guide)))
        ReportError(tr("The user guide could not be opened: no web browser is set up to show "
                       "%1.")
                        .arg(Guide));
}

void TMainForm::ExportFromData() {
    FTyping->Flush(); // what was typed is part of the design
    const QString File = FDocument->FileName();
    // On the heap because open() returns at once, while the dialog is still showing;
    // WA_DeleteOnClose then frees it. A design without a file passes an empty name, and
    // "poster.tvn" passes "poster".
    auto* Dialog = new TDataExportDialog(
        DesignFromControls(), File.isEmpty() ? QString() : QFileInfo(File).completeBaseName(),
        Canvas().CanvasSize(), this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->open();
}

// Finds a command by the object name CreateCommands gave it: "Save" looks for "SaveAction". The
// result is null for a name no action has, so a renamed command needs its callers here renamed
// too. Entries of the recent and examples menus have no such name and are not found this way.
QAction* TMainForm::Action(const QString& Name) const {
    return findChild<QAction*>(Name + QStringLiteral("Action"));
}

// Builds the menu bar, the status bar and the typing coalescer, then the commands. It uses the
// form, the canvas and the document from its first steps on, so all three must exist before it is
// called.
void TMainForm::CreateCommands() {
    auto* Bar = new QMenuBar(this);
    Bar->setObjectName(QStringLiteral("MenuBar"));
    layout()->setMenuBar(Bar);
    // The user guide's link stands at the menu bar's end, which leaves the
    // form's rows the room for a text of two lines.
    FUi->TopRow->removeWidget(FUi->WebLabel);
    // removeItem hands the row back to the caller, hence the delete. The label was taken out of
    // the row first, so it outlives the row and can move to the menu bar.
    FUi->FormLayout->removeItem(FUi->TopRow);
    delete FUi->TopRow; // with its spacer
    // The generated form keeps this pointer; null marks the row as gone instead of leaving an
    // address that was freed.
    FUi->TopRow = nullptr;
    Bar->setCornerWidget(FUi->WebLabel, Qt::TopRightCorner);
    FUi->WebLabel->setContentsMargins(0, 0, 6, 0);
    // The status bar spans the window under the panels and the canvas.
    FStatus = new TWindowStatus(Canvas().CanvasSize(), this);
    FStatus->setContentsMargins(11, 0, 11, 0);
    FUi->WindowLayout->addWidget(FStatus);
    connect(&Canvas(), &TCanvasView::CanvasSizeChanged, FStatus, &TWindowStatus::ShowCanvasSize);
    // Joined tells the two cases apart: lines past the limit were merged into the last one, or the
    // limit was merely reached. Both messages take the number from MaxTextLines.
    connect(FUi->TextEdit, &TTextLinesEdit::LineLimitReached, FStatus, [this](bool Joined) {
        FStatus->Say(Joined ? tr("A design holds at most %1 lines: the lines past the last "
                                 "were joined to it")
                                  .arg(MaxTextLines)
                            : tr("A design holds at most %1 lines").arg(MaxTextLines));
    });
    // The callback runs UpdatePreview with the text box as the source, so a change by typing takes
    // the same path as one from another control.
    FTyping = new TTypingCoalescer(
        FUi->TextEdit, [this] { UpdatePreview(FUi->TextEdit); }, this);
    // SelectLayer and ApplyLayers call this hook before they act, so that typing still held back
    // becomes a step of its own and is not mixed into the layer's change. FTyping must exist by
    // now, as the hook uses it.
    FDocument->Settle = [this] { FTyping->Flush(); };
    // Makes one command and returns it for connecting. The window is its parent and its name ends
    // in "Action", and Action() relies on both. The icon comes from the desktop's theme by name.
    const auto Add = [this](QMenu* Menu, const QString& Name, const QString& Text,
                            const QString& Tip, QKeySequence::StandardKey Key, const char* Icon) {
        auto* Command = new QAction(QIcon::fromTheme(QLatin1String(Icon)), Text, this);
        Command->setObjectName(Name + QStringLiteral("Action"));
        Command->setStatusTip(Tip);
        Command->setToolTip(Tip);
        // UnknownKey stands for a command without a standard key; Export gets its own below, and
        // ExportData and About have none. Otherwise the command takes every binding the platform
        // has for that key, not just the first.
        if (Key != QKeySequence::UnknownKey)
            Command->setShortcuts(Key);
        Command->setShortcutContext(Qt::WindowShortcut);
        Menu->addAction(Command);
        return Command;
    };

    QMenu* File = Bar->addMenu(tr("&File"));
    connect(
        Add(File, "New", tr("&New"), tr("Start a new design"), QKeySequence::New, "document-new"),
        &QAction::triggered, this, [this] {
            // NewDesign does not ask about unsaved changes itself, so the question has to come
            // first; a cancelled question leaves the design as it is.
            if (MaybeSave())
                NewDesign();
        });
    connect(
        Add(File, "Open", tr("&Open..."), tr("Open a design"), QKeySequence::Open, "document-open"),
        &QAction::triggered, this, &TMainForm::LoadButtonClick);
    FRecentMenu = File->addMenu(tr("Open &Recent"));
    FRecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    // Filled as it opens, so designs saved meanwhile are in it.
    connect(FRecentMenu, &QMenu::aboutToShow, this, &TMainForm::FillRecentMenu);
    QMenu* Examples = File->addMenu(tr("E&xamples"));
    Examples->setObjectName(QStringLiteral("ExamplesMenu"));
    // Read once, while the window is built: unlike the recent designs, an example added later
    // appears only at the next start.
    const QDir Folder(ExamplesFolder());
    for (const QString& Name :
         Folder.entryList({QStringLiteral("*.tvn")}, QDir::Files, QDir::Name)) {
        const QString Path = Folder.filePath(Name);
        QAction* Entry = Examples->addAction(QFileInfo(Name).completeBaseName());
        Entry->setStatusTip(Path);
        // The path is captured by value, as the loop's variable is gone by the time the entry is
        // chosen.
        connect(Entry, &QAction::triggered, this, [this, Path] {
            if (MaybeSave())
                LoadDesign(Path, true);
        });
    }
    // Without examples the submenu is greyed out rather than opening empty.
    Examples->setEnabled(!Examples->isEmpty());
    File->addSeparator();
    connect(
        Add(File, "Save", tr("&Save"), tr("Save the design"), QKeySequence::Save, "document-save"),
        &QAction::triggered, this, &TMainForm::Save);
    connect(Add(File, "SaveAs", tr("Save &As..."), tr("Save the design under a new name"),
                QKeySequence::SaveAs, "document-save-as"),
            &QAction::triggered, this, &TMainForm::SaveAs);
    // Desktops other than GNOME and KDE name no key for Save As.
    if (Action("SaveAs")->shortcuts().isEmpty())
        Action("SaveAs")->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(Add(File, "Export", tr("&Export Image..."),
                tr("Save the preview as a PNG, GIF, JPEG, BMP or WebP picture"),
                QKeySequence::UnknownKey, "document-export"),
            &QAction::triggered, this, &TMainForm::SaveasButtonClick);
    // As in Inkscape; Ctrl+E alone moves to the end of a text field on Linux.
    Action("Export")->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(Add(File, "ExportData", tr("Export from &Data..."),
                tr("Save a picture of the design for each row of a table"),
                QKeySequence::UnknownKey, "x-office-spreadsheet"),
            &QAction::triggered, this, &TMainForm::ExportFromData);
    File->addSeparator();
    // Quit closes the window instead of ending the program, so it passes through closeEvent with
    // its question about unsaved changes and its saving of the window's geometry.
    connect(Add(File, "Quit", tr("&Quit"), tr("Close Tessavane"), QKeySequence::Quit,
                "application-exit"),
            &QAction::triggered, this, &QWidget::close);

    QMenu* Edit = Bar->addMenu(tr("&Edit"));
    QUndoStack& Undo = FDocument->UndoStack();
    // These two do not go through Add because the undo stack makes them: it enables and disables
    // them and appends the step's name to their text, as in "Undo Change Font". They still get
    // names in Add's pattern so that Action() finds them.
    for (auto [Name, Command, Key, Icon] :
         {std::tuple{"Undo", Undo.createUndoAction(this, tr("&Undo")), QKeySequence::Undo,
                     "edit-undo"},
          std::tuple{"Redo", Undo.createRedoAction(this, tr("&Redo")), QKeySequence::Redo,
                     "edit-redo"}}) {
        Command->setObjectName(QLatin1String(Name) + QStringLiteral("Action"));
        // Redo takes its keys from RedoKeys(); Undo takes the platform's own bindings.
        Command->setShortcuts(Key == QKeySequence::Redo ? RedoKeys()
                                                        : QKeySequence::keyBindings(Key));
        Command->setIcon(QIcon::fromTheme(QLatin1String(Icon)));
        Edit->addAction(Command);
    }
    Edit->addSeparator();
    connect(Add(Edit, "CopyImage", tr("&Copy Image"), tr("Copy the canvas to the clipboard"),
                QKeySequence::Copy, "edit-copy"),
            &QAction::triggered, this, &TMainForm::CopyImage);

    QMenu* Help = Bar->addMenu(tr("&Help"));
    connect(Add(Help, "Guide", tr("User &Guide"), tr("Open the user guide"),
                QKeySequence::HelpContents, "help-contents"),
            &QAction::triggered, this, &TMainForm::WebLabelClick);
    // setShortcut replaces the whole list Add has just set, so F1 is the one key for the guide on
    // every platform.
    Action("Guide")->setShortcut(QKeySequence(Qt::Key_F1));
    connect(Add(Help, "About", tr("&About Tessavane"), tr("Show what Tessavane is"),
                QKeySequence::UnknownKey, "help-about"),
            &QAction::triggered, this, [this] {
                QMessageBox::about(
                    this, tr("About Tessavane"),
                    tr("<h3>Tessavane %1</h3><p>Composes decorative text images: up to twenty "
                       "lines of text, a font and any mix of effects and styles, exported as "
                       "PNG, GIF, JPEG, BMP or WebP.</p>")
                        .arg(QCoreApplication::applicationVersion()));
            });
}

// Works from three tables: captions with their mnemonics, the order of the focus, and each
// control's tooltip and undo step. The last one leaves properties on the controls that
// RecordChange reads later, so a new control without a row there is recorded as a plain "Change
// Design".
void TMainForm::DescribeControls() {
    Ui::TMainForm& Ui = *FUi;
    // Mnemonics: the captions stay as they are, with one letter underlined.
    // Each letter once, none of the menus' (F, E, H); Load ... and Save as
    // Image ... are reached by Ctrl+O and Ctrl+Shift+E.
    const std::pair<QWidget*, QString> Mnemonics[] = {{Ui.TextGroupBox, tr("&Text")},
                                                      {Ui.FontCaption, tr("F&ont:")},
                                                      {Ui.BoldCheckBox, tr("&Bold")},
                                                      {Ui.ItalicCheckBox, tr("&Italic")},
                                                      {Ui.SizeCaption, tr("Si&ze:")},
                                                      {Ui.AngleCaption, tr("An&gle:")},
                                                      {Ui.StrikeOutCheckBox, tr("Stri&keOut")},
                                                      {Ui.UnderlineCheckBox, tr("&Underline")},
                                                      {Ui.BlurCaption, tr("Blu&r:")},
                                                      {Ui.NoiseCaption, tr("&Noise:")},
                                                      {Ui.VertMirrorCheckBox, tr("&Vert Mirror")},
                                                      {Ui.HorzMirrorCheckBox, tr("Horz &Mirror")},
                                                      {Ui.AlphaCaption, tr("&Alpha:")},
                                                      {Ui.SprayCaption, tr("Spra&y:")},
                                                      {Ui.OutlineCheckBox, tr("Out&line")},
                                                      {Ui.TextureCheckBox, tr("Te&xture")},
                                                      {Ui.TransparentCheckBox, tr("Trans&parent")},
                                                      {Ui.GradualCheckBox, tr("Gra&dual")},
                                                      {Ui.ShadowCheckBox, tr("Shado&w")},
                                                      {Ui.SaveButton, tr("&Save ...")},
                                                      {Ui.CloseButton, tr("&Close")}};
    for (const auto& [Control, Text] : Mnemonics) {
        // Buttons and check boxes, labels, and group boxes each have their own setter for the
        // caption. A control of another kind would be passed over without a word.
        if (auto* Button = qobject_cast<QAbstractButton*>(Control))
            Button->setText(Text);
        else if (auto* Caption = qobject_cast<QLabel*>(Control))
            Caption->setText(Text);
        else if (auto* Group = qobject_cast<QGroupBox*>(Control))
            Group->setTitle(Text);
    }
    // A label cannot take the focus, so its mnemonic goes to its buddy: Alt+O in "F&ont:" moves to
    // the font box. Each caption in the table above needs a line here, seven in all.
    Ui.FontCaption->setBuddy(Ui.FontCombox);
    Ui.SizeCaption->setBuddy(Ui.SizeSpinEdit);
    Ui.AngleCaption->setBuddy(Ui.AngleSpinEdit);
    Ui.BlurCaption->setBuddy(Ui.BlurSpinEdit);
    Ui.NoiseCaption->setBuddy(Ui.NoiseSpinEdit);
    Ui.AlphaCaption->setBuddy(Ui.AlphaSpinEdit);
    Ui.SprayCaption->setBuddy(Ui.SpraySpinEdit);
    // Lets the panel take the focus by click and by Tab; without it the panel's place in the order
    // below and its focus border would have no effect.
    Ui.ImagePanel->setFocusPolicy(Qt::StrongFocus);
    // The selector names the panel, so the border does not spread to the widgets inside it. A
    // thicker border in the highlight colour shows that the panel has the focus.
    Ui.ImagePanel->setStyleSheet(
        QStringLiteral("#ImagePanel { border: 1px solid palette(mid); background: white; }"
                       "#ImagePanel:focus { border: 2px solid palette(highlight); }"));
    // The focus moves as the window reads: top to bottom, each group left to
    // right, a group's switch before what it switches.
    const QWidget* Order[] = {Ui.TextEdit,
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
    // Each call puts one widget right after another, so the pairs must be linked from first to
    // last: 1 after 0, then 2 after 1. The casts are needed because the array holds pointers to
    // const and setTabOrder takes none.
    for (size_t I = 1; I < std::size(Order); ++I)
        setTabOrder(const_cast<QWidget*>(Order[I - 1]), const_cast<QWidget*>(Order[I]));

    // What each control does, its range, and the name of its undo step.
    const struct {
        QWidget* Control;
        // Empty for the four buttons that open, save, export and close, since they change nothing
        // in the design. FontCombox and FontButton share "Font", as both set the typeface.
        QString Step;
        // Empty for Image alone, which sets no tooltip of its own but still needs a step name.
        QString Tip;
    } Controls[] = {
        {Ui.TextEdit, tr("Text"), tr("The text to draw: Enter starts a new line (at most 20)")},
        {Ui.FontCombox, tr("Font"), tr("The typeface")},
        {Ui.FontButton, tr("Font"), tr("Choose typeface, size and style in a dialog")},
        {Ui.SizeSpinEdit, tr("Size"), tr("Font size in points, 1 to 200")},
        {Ui.BoldCheckBox, tr("Bold"), tr("Bold letters")},
        {Ui.ItalicCheckBox, tr("Italic"), tr("Slanted letters")},
        {Ui.UnderlineCheckBox, tr("Underline"), tr("Underline the text")},
        {Ui.StrikeOutCheckBox, tr("StrikeOut"), tr("Strike the text out")},
        {Ui.AngleSpinEdit, tr("Angle"), tr("Rotation in degrees, -360 to 360, counter-clockwise")},
        {Ui.BlurSpinEdit, tr("Blur"), tr("Softens the letters, 0 (sharp) to 100")},
        {Ui.NoiseSpinEdit, tr("Noise"), tr("Random colour grain in the letters, 0 to 255")},
        {Ui.AlphaSpinEdit, tr("Alpha"), tr("Opacity of the text, 0 (invisible) to 100 (solid)")},
        {Ui.SpraySpinEdit, tr("Spray"), tr("Scatters the letters' pixels, 0 to 255 pixels")},
        {Ui.OutlineCheckBox, tr("Outline"), tr("Draw only the letters' outline")},
        {Ui.HorzMirrorCheckBox, tr("Horz Mirror"), tr("Mirror the text left to right")},
        {Ui.VertMirrorCheckBox, tr("Vert Mirror"), tr("Mirror the text top to bottom")},
        {Ui.TextureCheckBox, tr("Texture"), tr("Fill the letters with a picture")},
        {Ui.ImagePanel, tr("Picture"),
         tr("The texture picture (BMP, ICO, PNG, GIF, JPEG, SVG): click, press Space or drop "
            "a picture here")},
        {Ui.Image, tr("Picture"), QString()},
        {Ui.TextureComboBox, tr("Texture Style"),
         tr("How the picture fills the text: Normal, Tile, Stretched or Centre")},
        {Ui.TextColorShape, tr("Text Colour"), tr("The colour of the text: click or press Space")},
        {Ui.BackgroundColorShape, tr("Background Colour"),
         tr("The colour behind the text: click or press Space")},
        {Ui.TransparentCheckBox, tr("Transparent"), tr("No background colour behind the text")},
        {Ui.GradualCheckBox, tr("Gradual"), tr("Fill the letters with a two-colour gradient")},
        {Ui.StartColorShape, tr("Start Colour"), tr("The gradient's first colour")},
        {Ui.EndColorShape, tr("End Colour"), tr("The gradient's last colour")},
        {Ui.GradualComboBox, tr("Gradual Layout"), tr("The direction of the gradient")},
        {Ui.ShadowCheckBox, tr("Shadow"), tr("Draw a soft shadow under the text")},
        {Ui.ShadowColorShape, tr("Shadow Colour"), tr("The colour of the shadow")},
        {Ui.ShadowBlurSpinEdit, tr("Shadow Blur"), tr("Softness of the shadow, 0 to 100")},
        {Ui.ShadowAlphaSpinEdit, tr("Shadow Alpha"), tr("Opacity of the shadow, 0 to 100")},
        {Ui.OffsetXSpinEdit, tr("Offset X"), tr("Shadow offset to the right, -20 to 20 pixels")},
        {Ui.OffsetYSpinEdit, tr("Offset Y"), tr("Shadow offset downwards, -20 to 20 pixels")},
        {Ui.LoadButton, QString(), tr("Open a design (.tvn)")},
        {Ui.SaveButton, QString(), tr("Save the design under a name you choose")},
        {Ui.SaveasButton, QString(), tr("Save the preview as a picture")},
        {Ui.CloseButton, QString(), tr("Close Tessavane")},
    };
    // Raised before use, so the first id is 1, the text box's. The ids must stay below 1000,
    // because RecordChange adds 1000 for each layer.
    int MergeId = 0;
    for (const auto& Described : Controls) {
        if (!Described.Tip.isEmpty())
            Described.Control->setToolTip(Described.Tip);
        if (Described.Step.isEmpty())
            continue;
        // Already translated, as it is shown to the user inside "Change %1".
        Described.Control->setProperty("undoStep", Described.Step);
        // Typing or spinning in one control merges into one step.
        if (qobject_cast<TTextLinesEdit*>(Described.Control) ||
            qobject_cast<QSpinBox*>(Described.Control))
            Described.Control->setProperty("undoMerge", ++MergeId);
    }
}

// Records Design as one undo step named after the control that caused it. A null Source, or one
// without the "undoStep" property, gives the general name and a step that stands alone.
void TMainForm::RecordChange(QObject* Source, const TDesign& Design) {
    if (!FDocument)
        return;
    QString Step = tr("Change Design");
    // QUndoCommand's id for a command that does not merge. Check boxes, colours and lists keep it,
    // so each of their changes is undone singly.
    int MergeId = -1;
    if (Source != nullptr && Source->property("undoStep").isValid()) {
        // The layer is part of the id: id 2 on layer index 3 gives 2 + 3000 = 3002, and the same
        // control on layer 4 gives 4002. Without the layer's share, runs on two layers would carry
        // one id and could merge.
        Step = tr("Change %1").arg(Source->property("undoStep").toString());
        // A run in one control merges, layer by layer.
        MergeId = Source->property("undoMerge").isValid()
                      ? Source->property("undoMerge").toInt() + 1000 * FLayers.Selected()
                      : -1;
    }
    FDocument->Record(Design, Step, MergeId);
    // The list names the layers by their texts.
    FLayers.Hold(Design);
    // Shown after Hold, since the panel draws its list from FLayers and would otherwise still have
    // the old texts.
    FLayersPanel->Show(FLayers);
}

void TMainForm::UpdateTitle() {
    // Qt puts an asterisk in place of "[*]" while the window counts as modified and nothing
    // otherwise; setWindowModified needs this mark in the title.
    setWindowTitle(FDocument->DisplayName() + QStringLiteral("[*] \u2014 Tessavane"));
    setWindowModified(FDocument->IsModified());
}

// Kind keeps the folders apart: designs and pictures each remember the one last used, and a choice
// in one dialog does not move the other.
QString TMainForm::StartFolder(const QString& Kind, const QString& Current,
                               const QString& Name) const {
    return DialogStart(Current, FRecent.LastFolder(Kind), Name);
}

void TMainForm::FillRecentMenu() {
    // Drops the entries of the last opening, which the menu owns, so that none is listed twice.
    FRecentMenu->clear();
    const QStringList Designs = FRecent.Designs();
    for (int I = 0; I < Designs.size(); ++I) {
        const QString& Design = Designs[I];
        // The number is the mnemonic: the first design reads "&1 poster.tvn" and opens with the
        // key 1. Only the file's name is shown, and the whole path goes into the tips.
        QAction* Entry =
            FRecentMenu->addAction(tr("&%1 %2").arg(I + 1).arg(QFileInfo(Design).fileName()));
        Entry->setStatusTip(Design);
        Entry->setToolTip(Design);
        // Captures a copy of the name, though Design is a reference here, because the list ends
        // with this method and the entry is chosen later.
        connect(Entry, &QAction::triggered, this, [this, Design] { OpenRecent(Design); });
    }
    // A greyed line explains the empty menu.
    if (Designs.isEmpty())
        FRecentMenu->addAction(tr("No recent designs"))->setEnabled(false);
}

// Tests the file before asking about unsaved changes, so a design that has vanished costs the user
// no needless question.
void TMainForm::OpenRecent(const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) {
        // Removed from the store first, as FillRecentMenu reads the list from there again.
        FRecent.RemoveDesign(FileName);
        FillRecentMenu();
        ReportError(tr("The design \"%1\" no longer exists; it was removed from the recent "
                       "designs.")
                        .arg(FileName));
        return;
    }
    if (MaybeSave())
        LoadDesign(FileName);
}

// Returns true when the caller may replace or close the design: it was unchanged, it has been
// saved, or the user gave the changes up. Each way of leaving a design has to ask this first and
// stop on false.
bool TMainForm::MaybeSave() {
    if (!FDocument->IsModified())
        return true;
    switch (AskToSave()) {
    case QMessageBox::Save:
        // A save that fails, or a Save As dialog that is cancelled, returns false and so keeps the
        // design open.
        return Save();
    case QMessageBox::Discard:
        return true;
    // Cancel, and any other answer, counts as no.
    default:
        return false;
    }
}

// Replaces the design without asking; callers go through MaybeSave first. The document is given
// what ShowDesign returns, not the default design itself.
void TMainForm::NewDesign() {
    FDocument->Replace(ShowDesign(TDesign{}, {}), tr("New Design"), QString());
}

bool TMainForm::Save() {
    // A design never saved has no name to write to, so Save turns into Save As and passes on its
    // result, a cancel included.
    if (FDocument->FileName().isEmpty())
        return SaveAs();
    return SaveDesign(FDocument->FileName());
}

// Returns false on a cancel as well as on a failed save, which MaybeSave relies on.
bool TMainForm::SaveAs() {
    QFileDialog Dialog(this, tr("Save Design"),
                       StartFolder(QStringLiteral("design"), FDocument->FileName(),
                                   FDocument->DisplayName() + QStringLiteral(".tvn")),
                       DesignFilter);
    // A QFileDialog opens files by default; in this mode it accepts a name that does not exist
    // yet.
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A typed "poster" becomes "poster.tvn"; without the suffix IsDesignFile would not know the
    // file when it is dropped on the window.
    Dialog.setDefaultSuffix(QStringLiteral("tvn"));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    const QString FileName = Dialog.selectedFiles().constFirst();
    // Remembered before the save, so the next dialog starts in this folder even if writing fails.
    FRecent.SetLastFolder(QStringLiteral("design"), QFileInfo(FileName).absolutePath());
    return SaveDesign(FileName);
}

void TMainForm::CopyImage() {
    // The design the controls hold at the canvas's size, as the canvas draws it.
    QImage Picture;
    // When drawing throws, its message is shown and the clipboard keeps what it held.
    try {
        Picture = TPreviewDrawer::Draw(PreviewRequest(DesignFromControls(), 1));
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return;
    }
    // The copy counts by its pixels alone, with no screen scale left on it.
    Picture.setDevicePixelRatio(1);
    // ARGB32 keeps the alpha channel, with colours not multiplied by it.
    QGuiApplication::clipboard()->setImage(Picture.convertToFormat(QImage::Format_ARGB32));
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    // Ignoring the event keeps the window open, with the design untouched.
    if (!MaybeSave()) {
        Event->ignore();
        return;
    }
    // Stored only once the closing is certain.
    FRecent.SetWindowGeometry(saveGeometry());
    Event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event) {
    const QString File = DraggedFile(Event->mimeData());
    // An enter event that is not accepted brings no drop. A picture is accepted over the whole
    // window, since whether its place suits it is decided in dropEvent.
    if (!File.isEmpty() && (IsDesignFile(File) || IsPictureFile(File)))
        Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event) {
    const QString File = DraggedFile(Event->mimeData());
    if (File.isEmpty())
        return;
    if (IsDesignFile(File)) {
        // Accepted before the question, so the drop counts as taken even if the user then cancels
        // and nothing is loaded.
        Event->acceptProposedAction();
        if (MaybeSave())
            LoadDesign(File);
        return;
    }
    if (!IsPictureFile(File))
        return;
    QWidget* Panel = FUi->ImagePanel;
    // The event's position is relative to the window and rect() starts at 0, 0, so the point is
    // mapped first: with the panel at 300, 200 a drop at 310, 215 becomes 10, 15, which lies
    // inside.
    const bool OnPicture =
        Panel->rect().contains(Panel->mapFrom(this, Event->position().toPoint()));
    // On the panel a picture always becomes the texture. Elsewhere it does so only if the texture
    // is already on; otherwise the drop is left unaccepted and nothing changes.
    if (!OnPicture && !FUi->TextureCheckBox->isChecked())
        return;
    Event->acceptProposedAction();
    // One step: the texture switched on together with its picture, or
    // nothing at all when the picture cannot be read.
    const bool WasOn = FUi->TextureCheckBox->isChecked();
    const auto SwitchTexture = [this](bool On) {
        // Set only while the box is switched; the rollback restores the former value when the
        // lambda ends, so LoadTexturePicture runs with the flag as it was.
        const QScopedValueRollback<bool> Showing(FShowing, true);
        FUi->TextureCheckBox->setChecked(On);
    };
    SwitchTexture(true);
    // A failed load switches the texture off again only if this drop had switched it on; a texture
    // that was on before stays on.
    if (!LoadTexturePicture(File) && !WasOn)
        SwitchTexture(false);
}
