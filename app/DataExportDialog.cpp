/*
 * Runs a separate renderer program over the rows of a table, for previews and for the export. The
 * constructor saves the design once into a work folder, and the runs read it there, so none starts
 * unless FSaved is set. A new table goes to StartPreview, which draws the first rows in one
 * process while a thread scans for the row count and the longest value. StartExport has the
 * pictures written to a staging folder and follows progress and messages through the process's
 * output; ExportEnded then lets Commit move them into the chosen folder.
 */
#include "app/DataExportDialog.h"

#include "app/DataSizeChoice.h"
#include "app/DialogStart.h"
#include "app/RowPicture.h"
#include "app/StagedPictures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Both the number of frames and the number of rows asked of the renderer.
constexpr int PreviewRows = 3;

// A frame for one row's picture, a third of the preview's size.
QLabel* RowFrame(QWidget* Parent, const QString& Name) {
    auto* Picture = new QLabel(Parent);
    Picture->setObjectName(Name);
    Picture->setFixedSize(200, 56);
    Picture->setAlignment(Qt::AlignCenter);
    Picture->setFrameShape(QFrame::StyledPanel);
    return Picture;
}

// A line edit with a button that opens a chooser beside it.
QWidget* WithBrowse(QLineEdit* Edit, QWidget* Parent, const std::function<void()>& Browse) {
    auto* Row = new QWidget(Parent);
    auto* Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Edit, 1);
    auto* Button = new QPushButton(QObject::tr("Browse..."), Row);
    // With Row as the context, the connection ends when that widget is destroyed.
    QObject::connect(Button, &QPushButton::clicked, Row, Browse);
    Layout->addWidget(Button);
    return Row;
}

} // namespace

TDataExportDialog::TDataExportDialog(const TDesign& Design, const QString& Name, QSize Canvas,
                                     QWidget* Parent)
    : QDialog(Parent), FDesign(Design), FName(Name.isEmpty() ? QStringLiteral("untitled") : Name) {
    setWindowTitle(tr("Export from Data"));
    setObjectName(QStringLiteral("DataExportDialog"));
    auto* Layout = new QVBoxLayout(this);
    auto* Intro = new QLabel(
        tr("One picture of this design for each row of a table. Write {column} in the text to "
           "take a row's value; a column named after a design key (TextColor, Size, ...) sets "
           "it."),
        this);
    Intro->setWordWrap(true);
    Layout->addWidget(Intro);

    auto* Form = new QFormLayout;
    FTable = new QLineEdit(this);
    FTable->setObjectName(QStringLiteral("TableEdit"));
    FTable->setPlaceholderText(tr("a .csv, .json or .jsonl file"));
    Form->addRow(tr("&Table:"), WithBrowse(FTable, this, [this] { ChooseTable(); }));
    FFolder = new QLineEdit(this);
    FFolder->setObjectName(QStringLiteral("FolderEdit"));
    Form->addRow(tr("&Folder:"), WithBrowse(FFolder, this, [this] { ChooseFolder(); }));
    FPattern = new QLineEdit(this);
    FPattern->setObjectName(QStringLiteral("NameEdit"));
    // A hint only: when the field is left empty, StartExport passes no name pattern at all.
    FPattern->setPlaceholderText(QStringLiteral("%1-{row}").arg(FName));
    FPattern->setToolTip(tr("The pictures' names: {column} takes a row's value, {row} its "
                            "number; the format's extension is added"));
    Form->addRow(tr("&Names:"), FPattern);
    FFormat = new QComboBox(this);
    FFormat->setObjectName(QStringLiteral("FormatComboBox"));
    // The list shows PNG while the entry's data keeps png, which is what StartExport passes on.
    for (const char* Format : {"png", "jpg", "gif", "bmp", "webp"})
        FFormat->addItem(QString::fromLatin1(Format).toUpper(), QString::fromLatin1(Format));
    Form->addRow(tr("F&ormat:"), FFormat);
    FSizes = new TDataSizeChoice(Canvas, this);
    Form->addRow(tr("S&ize:"), FSizes);
    Layout->addLayout(Form);
    // The pictures shown follow the size they will be drawn at.
    connect(FSizes, &TDataSizeChoice::Changed, this, [this] {
        // Before a table has been previewed there is nothing to draw again.
        if (!FPreviewed.isEmpty())
            StartPreview();
    });

    auto* Pictures = new QHBoxLayout;
    for (int Row = 0; Row < PreviewRows; ++Row) {
        QLabel* Picture = RowFrame(this, QStringLiteral("PreviewRow%1").arg(Row + 1));
        Pictures->addWidget(Picture);
        FPreviews << Picture;
    }
    Layout->addLayout(Pictures);
    auto* Chosen = new QGridLayout;
    auto* RowCaption = new QLabel(tr("&Row:"), this);
    FRowEdit = new QSpinBox(this);
    FRowEdit->setObjectName(QStringLiteral("RowSpinEdit"));
    // Just row 1 until ScanEnded knows how many rows there are.
    FRowEdit->setRange(1, 1);
    FRowEdit->setKeyboardTracking(false); // a row drawn once its number is typed
    FRowEdit->setToolTip(tr("Any row of the table, drawn as it will be exported"));
    RowCaption->setBuddy(FRowEdit);
    QLabel* ChosenPicture = RowFrame(this, QStringLiteral("ChosenRowPicture"));
    // Each row picture has its own path in the work folder, apart from the preview folder that
    // StartPreview empties.
    FChosenRow =
        new TRowPicture(ChosenPicture, QDir(FWork.path()).filePath(QStringLiteral("row")), this);
    FLongestNote = new QLabel(tr("Longest value:"), this);
    QLabel* LongestPicture = RowFrame(this, QStringLiteral("LongestRowPicture"));
    LongestPicture->setToolTip(tr("The row whose value is the longest: the likeliest not to fit"));
    FLongestRow = new TRowPicture(LongestPicture,
                                  QDir(FWork.path()).filePath(QStringLiteral("longest")), this);
    Chosen->addWidget(RowCaption, 0, 0);
    Chosen->addWidget(FRowEdit, 0, 1);
    Chosen->addWidget(ChosenPicture, 1, 0, 1, 2);
    Chosen->addWidget(FLongestNote, 0, 2);
    Chosen->addWidget(LongestPicture, 1, 2);
    Chosen->setColumnStretch(3, 1);
    Layout->addLayout(Chosen);
    connect(FRowEdit, &QSpinBox::valueChanged, this, [this](int Row) {
        // FPreviewed is empty until a table has been taken up, and without a saved design the
        // renderer has nothing to read.
        if (!FPreviewed.isEmpty() && FSaved)
            FChosenRow->Draw(DesignArguments(), Row);
    });
    FPreviewNote = new QLabel(tr("Choose a table to see its first rows."), this);
    FPreviewNote->setWordWrap(true);
    Layout->addWidget(FPreviewNote);

    FProgress = new QProgressBar(this);
    // An idle, empty bar; a range of 0 to 0 would show it as busy.
    FProgress->setRange(0, 1);
    FProgress->setValue(0);
    Layout->addWidget(FProgress);
    FMessages = new QPlainTextEdit(this);
    FMessages->setReadOnly(true);
    FMessages->setPlaceholderText(
        tr("Rows that fail, and rows whose text is cut or made smaller, are listed here."));
    FMessages->setMaximumHeight(90);
    Layout->addWidget(FMessages);
    FStatus = new QLabel(this);
    Layout->addWidget(FStatus);

    FButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The box's accepted signal is left unconnected, so exporting does not close the dialog.
    FExport = FButtons->addButton(tr("&Export"), QDialogButtonBox::AcceptRole);
    FExport->setDefault(true);
    connect(FExport, &QPushButton::clicked, this, &TDataExportDialog::StartExport);
    connect(FButtons, &QDialogButtonBox::rejected, this, &TDataExportDialog::reject);
    Layout->addWidget(FButtons);

    // A table typed or pasted is drawn once typing pauses, without waiting
    // for the focus to leave the field.
    FTyped = new QTimer(this);
    FTyped->setSingleShot(true);
    FTyped->setInterval(400);
    connect(FTyped, &QTimer::timeout, this, [this] {
        // A path still being typed is usually not a file yet, and one already previewed needs no
        // second run.
        if (QFileInfo(FTable->text()).isFile() && FTable->text() != FPreviewed)
            StartPreview();
    });
    // Each change starts the 400 ms again, so the timer runs out only after a pause.
    connect(FTable, &QLineEdit::textChanged, FTyped, qOverload<>(&QTimer::start));
    connect(FTable, &QLineEdit::editingFinished, this, [this] {
        // The pending timer is dropped because the check below does its work at once.
        FTyped->stop();
        // Unlike the timer, this does not ask whether the file exists: the entry is finished, so a
        // wrong path goes to the renderer and its message is shown.
        if (FTable->text() != FPreviewed)
            StartPreview();
    });
    // Commit calls this when some of the names are already taken. It is held as a function object,
    // so the question can be replaced without changing Commit.
    AskExisting = [this](qsizetype Existing, qsizetype Count) {
        QMessageBox Box(QMessageBox::Warning, windowTitle(),
                        tr("%1 of the %2 pictures are already in %3.")
                            .arg(Existing)
                            .arg(Count)
                            .arg(QDir::toNativeSeparators(FFolder->text())),
                        QMessageBox::NoButton, this);
        Box.setInformativeText(tr("Replace them with the new pictures, or keep them and write "
                                  "only the pictures that are not there yet?"));
        QPushButton* Replace = Box.addButton(tr("&Replace"), QMessageBox::DestructiveRole);
        QPushButton* Keep = Box.addButton(tr("&Keep Them"), QMessageBox::AcceptRole);
        Box.addButton(QMessageBox::Cancel);
        // Enter keeps the existing files; replacing them takes a deliberate click.
        Box.setDefaultButton(Keep);
        Box.exec();
        if (Box.clickedButton() == Replace)
            return exReplace;
        // Cancel, and Escape with it, end here as exCancel.
        return Box.clickedButton() == Keep ? exSkip : exCancel;
    };
    connect(FTable, &QLineEdit::textChanged, this, &TDataExportDialog::UpdateButtons);
    connect(FFolder, &QLineEdit::textChanged, this, &TDataExportDialog::UpdateButtons);

    // The design as shown, under the name its pictures take; without it
    // nothing can be exported, and the dialog says why.
    try {
        // Thrown so that a missing work folder is reported by the same handler as a failed save.
        if (!FWork.isValid())
            throw std::runtime_error(FWork.errorString().toStdString());
        FDesign.Save(QDir(FWork.path()).filePath(FName + QStringLiteral(".tvn")).toStdU16String());
        FSaved = true;
    } catch (const std::exception& Error) {
        FStatus->setText(tr("The design cannot be handed to the renderer: %1")
                             .arg(QString::fromUtf8(Error.what())));
    }
    UpdateButtons();
}

// The scan's thread uses this object to post its result, so it is waited for while the dialog
// still exists. The renderers are stopped here too, before the members their handlers use are
// destroyed.
TDataExportDialog::~TDataExportDialog() {
    StopScan();
    StopRenderer(FPreviewRun);
    StopRenderer(FExportRun);
}

// The first match wins: the environment variable, taken as it is, then an executable beside the
// program, then one in the neighbouring cli folder. The bare name at the end leaves the search to
// the system.
QString TDataExportDialog::RendererPath() {
    const QString Given = qEnvironmentVariable("TESSAVANE_RENDER");
    if (!Given.isEmpty())
        return Given;
    const QDir Here(QCoreApplication::applicationDirPath());
    for (const QString& Candidate : {Here.filePath(QStringLiteral("tessavane-render")),
                                     Here.filePath(QStringLiteral("../cli/tessavane-render"))})
        if (QFileInfo(Candidate).isExecutable())
            return QFileInfo(Candidate).absoluteFilePath();
    return QStringLiteral("tessavane-render"); // from the search path
}

// Means the export alone, not a preview. The process object is kept between exports, so its state
// has to be asked as well as its pointer.
bool TDataExportDialog::Running() const {
    return FExportRun != nullptr && FExportRun->state() != QProcess::NotRunning;
}

void TDataExportDialog::ChooseTable() {
    const QString Table = QFileDialog::getOpenFileName(
        this, tr("Choose a Table"), DialogStart(FTable->text(), {}, {}),
        tr("Tables (*.csv *.json *.jsonl *.ndjson);;All files (*)"));
    if (Table.isEmpty())
        return;
    FTable->setText(Table);
    // Setting the text has also started the typing timer. FPreviewed is set in here, so the timer
    // finds nothing new when it runs out.
    StartPreview();
}

void TDataExportDialog::ChooseFolder() {
    const QString Folder = QFileDialog::getExistingDirectory(
        this, tr("Choose a Folder"), DialogStart(FFolder->text(), FFolder->text(), {}));
    if (!Folder.isEmpty())
        FFolder->setText(Folder);
}

// Shared by the previews and the export, so that they draw alike. Read from the fields at each
// call: a run started earlier keeps the size and table it was given.
QStringList TDataExportDialog::DesignArguments() const {
    return FSizes->Arguments() +
           QStringList{QStringLiteral("--data"), FTable->text(),
                       QDir(FWork.path()).filePath(FName + QStringLiteral(".tvn"))};
}

void TDataExportDialog::StartPreview() {
    // Stopped first, because its output folder is removed further down.
    StopRenderer(FPreviewRun);
    for (QLabel* Picture : FPreviews)
        Picture->clear();
    // Recorded before the early return below, so that an emptied field also counts as dealt with
    // and the row handlers see that no table is chosen.
    FPreviewed = FTable->text();
    FChosenRow->Clear();
    FLongestRow->Clear();
    FLongestNote->setText(tr("Longest value:"));
    if (FTable->text().isEmpty() || !FSaved)
        return;
    StartScan();
    const QString Folder = QDir(FWork.path()).filePath(QStringLiteral("preview"));
    // ShowPreview shows whatever pictures lie in this folder, so those of the last table must go.
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    FPreviewNote->setText(tr("Drawing the first rows..."));
    // The process is made once and reused, which also keeps its handlers from being connected
    // twice.
    if (FPreviewRun == nullptr) {
        FPreviewRun = new QProcess(this);
        connect(FPreviewRun, &QProcess::finished, this,
                [this](int ExitCode) { ShowPreview(ExitCode); });
        connect(FPreviewRun, &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
            // A process that fails to start does not emit finished, so the preview is ended from
            // here; -1 stands for that case. Other errors are left to finished.
            if (Error == QProcess::FailedToStart)
                ShowPreview(-1);
        });
    }
    // Naming the files by row number lets ShowPreview read the row back from the file name.
    FPreviewRun->start(RendererPath(), DesignArguments() + QStringList{QStringLiteral("-d"), Folder,
                                                                       QStringLiteral("--first"),
                                                                       QString::number(PreviewRows),
                                                                       QStringLiteral("--name"),
                                                                       QStringLiteral("{row}")});
}

void TDataExportDialog::StartScan() {
    StopScan();
    // Numbers this scan. A result already posted by an older one can still arrive after StopScan,
    // and its lower number gives it away.
    const int Generation = ++FScanGeneration;
    // Shared between dialog and thread, and new for each scan, so that stopping an old scan does
    // not touch the next.
    FScanStop = std::make_shared<std::atomic_bool>(false);
    // The table's path and the text's columns are copied into the function here, on the dialog's
    // thread, because widgets must not be read from another one.
    FScan.reset(QThread::create([this, Table = FTable->text(),
                                 Columns = TextColumns(QString::fromStdU16String(FDesign.Text)),
                                 Stop = FScanStop, Generation] {
        TTableScan Scan;
        QString Problem;
        try {
            // An exception leaving the thread's function would end the program, so its text is
            // carried to ScanEnded instead.
            Scan = ScanTable(Table, Columns, *Stop);
        } catch (const std::exception& Error) {
            Problem = QString::fromUtf8(Error.what());
        }
        // Posted: a dialog gone meanwhile drops it; a newer scan ignores it.
        QMetaObject::invokeMethod(
            this,
            [this, Scan, Problem, Generation] {
                if (Generation == FScanGeneration)
                    ScanEnded(Scan, Problem);
            },
            Qt::QueuedConnection);
    }));
    FScan->start();
}

// Does nothing without a scan. Otherwise it blocks until the thread has ended, which the flag is
// there to bring about early.
void TDataExportDialog::StopScan() {
    if (!FScan)
        return;
    *FScanStop = true;
    // The thread must have ended before it is deleted: destroying a running QThread aborts the
    // program.
    FScan->wait();
    FScan.reset();
}

void TDataExportDialog::ScanEnded(const TTableScan& Scan, const QString& Problem) {
    if (!Problem.isEmpty() || Scan.Rows == 0)
        return; // the first rows' preview says why
    {
        // A smaller range can change the value: with row 60 chosen and a new table of 40 rows it
        // becomes 40. The blocked signal keeps that from drawing the row here and again below.
        const QSignalBlocker Quiet(FRowEdit);
        FRowEdit->setRange(1, int(std::min(Scan.Rows, TRowPicture::MaxRow)));
    }
    FChosenRow->Draw(DesignArguments(), FRowEdit->value());
    FLongestNote->setText(
        tr("Longest value: row %1 (%2 characters)").arg(Scan.Longest).arg(Scan.Length));
    // A longest row beyond MaxRow is named in the note but not drawn.
    if (Scan.Longest <= TRowPicture::MaxRow)
        FLongestRow->Draw(DesignArguments(), Scan.Longest);
}

// Runs when the preview process has ended and also, with -1, when it could not start. Whatever
// pictures exist are shown in either case, and the note then gives the reason for any that are
// missing.
void TDataExportDialog::ShowPreview(int ExitCode) {
    const QString Folder = QDir(FWork.path()).filePath(QStringLiteral("preview"));
    const QStringList Drawn =
        QDir(Folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // Frames are filled in file order, not by row. If row 2 left no picture, rows 1 and 3 take the
    // first two frames, and the tool tips still give their true numbers.
    for (int Row = 0; Row < PreviewRows && Row < Drawn.size(); ++Row) {
        const QPixmap Picture(QDir(Folder).filePath(Drawn[Row]));
        // Four pixels less each way leave room for the frame, so a picture gets at most 196 x 52.
        FPreviews[Row]->setPixmap(Picture.scaled(FPreviews[Row]->size() - QSize(4, 4),
                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation));
        FPreviews[Row]->setToolTip(tr("Row %1").arg(Drawn[Row].section(u'.', 0, 0).toInt()));
    }
    // Read whatever the exit code, so that messages of a run that succeeded are shown too.
    const QString Errors = FPreviewRun != nullptr
                               ? QString::fromUtf8(FPreviewRun->readAllStandardError()).trimmed()
                               : QString();
    // A failed start comes first, since there is then no output to quote. Otherwise up to three
    // lines of the messages are shown.
    if (ExitCode < 0)
        FPreviewNote->setText(tr("The renderer (%1) could not be started.").arg(RendererPath()));
    else if (!Errors.isEmpty())
        FPreviewNote->setText(
            Errors.section(u'\n', 0, 2).replace(QLatin1String("tessavane-render: "), QString()));
    else
        FPreviewNote->setText(tr("The first rows, as they will be drawn."));
    emit PreviewReady();
}

void TDataExportDialog::StartExport() {
    // The conditions UpdateButtons uses for the button, tested again so that no other call can
    // start a second run over the same staging folder.
    if (Running() || !FSaved || FTable->text().isEmpty() || FFolder->text().isEmpty())
        return;
    if (!QDir().mkpath(FFolder->text())) {
        FStatus->setText(tr("The folder %1 cannot be made.").arg(FFolder->text()));
        return;
    }
    // The renderer writes here and not into the chosen folder, so a cancelled run leaves none of
    // its pictures there.
    FStaging = std::make_unique<TStagedPictures>(FFolder->text());
    if (!FStaging->Valid()) {
        FStatus->setText(tr("The folder %1 cannot be written: %2")
                             .arg(FFolder->text(), FStaging->ErrorString()));
        FStaging.reset();
        return;
    }
    FMessages->clear();
    FFits = TRowFits(FTable->text());
    FErrorTail.clear();
    FStatus->setText(tr("Exporting..."));
    FProgress->setRange(0, 0); // busy until the renderer has counted the rows
    // Left set by an earlier cancel, it would make this export end as cancelled too.
    FCancelled = false;
    if (FExportRun == nullptr) {
        FExportRun = new QProcess(this);
        connect(FExportRun, &QProcess::readyReadStandardOutput, this,
                &TDataExportDialog::ReadProgress);
        connect(FExportRun, &QProcess::readyReadStandardError, this, [this] {
            FErrorTail += QString::fromUtf8(FExportRun->readAllStandardError());
            // Whole lines only: a message may come in two reads.
            const qsizetype End = FErrorTail.lastIndexOf(u'\n') + 1;
            // If a read ends in the middle of the second line, the first is passed on and the
            // start of the second waits in FErrorTail for the next read.
            ReadMessages(FErrorTail.left(End));
            FErrorTail.remove(0, End);
        });
        connect(FExportRun, &QProcess::finished, this,
                [this](int ExitCode) { ExportEnded(ExitCode); });
        // As in the preview, a failed start brings no finished signal and has to end the export
        // itself.
        connect(FExportRun, &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
            if (Error == QProcess::FailedToStart)
                ExportEnded(-1);
        });
    }
    QStringList Arguments = DesignArguments();
    Arguments << QStringLiteral("-d") << FStaging->Path() << QStringLiteral("--format")
              << FFormat->currentData().toString() << QStringLiteral("--progress");
    if (!FPattern->text().trimmed().isEmpty())
        Arguments << QStringLiteral("--name") << FPattern->text().trimmed();
    FExportRun->start(RendererPath(), Arguments);
    // Called after the start, when Running is already true, so that Export is disabled and Close
    // becomes Cancel.
    UpdateButtons();
}

// Expects whole lines, as each one is judged by itself; the last call, from ExportEnded, also
// brings a line left without its line break.
void TDataExportDialog::ReadMessages(const QString& Text) {
    for (const QString& Line : Text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString Message =
            QString(Line).replace(QLatin1String("tessavane-render: "), QString());
        // A row whose text was cut or made smaller is said once the export ends.
        if (FFits.Take(Message))
            continue;
        // A cancel is said in the status, not listed as a failed row.
        if (!(FCancelled && Message.startsWith(QLatin1String("interrupted:"))))
            FMessages->appendPlainText(Message);
    }
}

void TDataExportDialog::ReadProgress() {
    // A line that has only partly arrived stays in the process's buffer until the rest comes.
    while (FExportRun->canReadLine()) {
        const QStringList Parts = QString::fromUtf8(FExportRun->readLine()).trimmed().split(u' ');
        // Takes lines of the form "progress 25 200" and skips others. That one sets the bar to 25
        // * 1000 / 200 = 125 thousandths.
        if (Parts.size() != 3 || Parts[0] != QLatin1String("progress"))
            continue;
        const qlonglong Done = Parts[1].toLongLong(), Total = Parts[2].toLongLong();
        // The bar counts in thousandths, so that any table fits its range.
        FProgress->setRange(0, 1000);
        // A total of 0 shows a full bar and avoids dividing by zero.
        FProgress->setValue(Total > 0 ? int(Done * 1000 / Total) : 1000);
        FStatus->setText(tr("%1 of %2 rows").arg(Done).arg(Total));
    }
}

void TDataExportDialog::ExportEnded(int ExitCode) {
    // Output that arrived just before the end may not have been read yet, so both streams are
    // emptied before the result is judged.
    ReadProgress();
    ReadMessages(FErrorTail + QString::fromUtf8(FExportRun->readAllStandardError()));
    FErrorTail.clear();
    // Takes the bar out of its busy state when no progress line ever came.
    FProgress->setRange(0, 1000);
    // A failed start is told apart first. A cancel comes before the exit code is looked at, so a
    // cancelled run is not committed however it ended.
    if (ExitCode < 0) {
        FStatus->setText(tr("The renderer (%1) could not be started.").arg(RendererPath()));
    } else if (FCancelled) {
        FStatus->setText(tr("Cancelled: nothing was written to %1.").arg(FFolder->text()));
    } else {
        // A nonzero code does not discard the export: the pictures that were drawn are still
        // committed, with a note that some rows failed.
        if (ExitCode == 0)
            FProgress->setValue(1000);
        // Said of the pictures written only, not of an export called off.
        if (Commit(ExitCode != 0) && FFits.Rows() > 0) {
            for (const QString& Said : FFits.Summary())
                FMessages->appendPlainText(Said);
            // Added to the status that Commit has just set, so this has to come after it.
            FStatus->setText(FStatus->text() + QLatin1Char(' ') +
                             (FFits.Rows() == 1
                                  ? tr("The text of 1 row did not fit as designed (listed above).")
                                  : tr("The text of %1 rows did not fit as designed (listed "
                                       "above).")
                                        .arg(FFits.Rows())));
        }
    }
    FStaging.reset(); // with whatever was not moved
    UpdateButtons();
    emit Finished();
}

namespace {

// A free function has no translation context of its own, so it borrows the dialog's.
QString Pictures(qsizetype Count) {
    return Count == 1 ? TDataExportDialog::tr("1 picture")
                      : TDataExportDialog::tr("%1 pictures").arg(Count);
}

} // namespace

// Moves the staged pictures into the chosen folder and puts the outcome in the status. False means
// that no move was tried, because there were no pictures or the user cancelled; true still allows
// for single files that failed.
bool TDataExportDialog::Commit(bool RowsFailed) {
    const QStringList Names = FStaging->Names();
    if (Names.isEmpty()) {
        FStatus->setText(RowsFailed ? tr("Nothing was exported: no row could be drawn (listed "
                                         "above).")
                                    : tr("Nothing was exported: the table has no rows."));
        return false;
    }
    const qsizetype Taken = FStaging->Taken();
    // The question is asked only when names are taken. With none taken, exReplace has nothing to
    // replace and simply lets the move go ahead.
    const TExisting Choice = Taken > 0 ? AskExisting(Taken, Names.size()) : exReplace;
    if (Choice == exCancel) {
        FStatus->setText(tr("Cancelled: nothing was written to %1.").arg(FFolder->text()));
        return false;
    }
    const TStagedPictures::TMoved Moved = FStaging->MoveIn(Choice == exReplace);
    for (const QString& Failure : Moved.Failed)
        FMessages->appendPlainText(tr("cannot be written: %1").arg(Failure));
    // Built from parts, each added only when its count is above 0, with the full stop last. With 7
    // written and 3 kept it reads "Done: 7 pictures written to", the folder, then "; 3 pictures
    // already there kept as they were."
    QString Said = Moved.Written > 0
                       ? tr("Done: %1 written to %2").arg(Pictures(Moved.Written), FFolder->text())
                       : tr("Nothing was written to %1").arg(FFolder->text());
    if (Moved.Replaced > 0)
        Said += tr(", %1 of them in place of files that were there").arg(Moved.Replaced);
    if (Moved.Kept > 0)
        Said += tr("; %1 already there kept as they were").arg(Pictures(Moved.Kept));
    if (!Moved.Failed.isEmpty())
        Said += tr("; %1 could not be written (listed above)").arg(Pictures(Moved.Failed.size()));
    if (RowsFailed)
        Said += tr("; some rows failed (listed above)");
    FStatus->setText(Said + QLatin1Char('.'));
    return true;
}

// To be called after each change of the table, the folder or the export's state, as nothing here
// watches the process itself.
void TDataExportDialog::UpdateButtons() {
    const bool Busy = Running();
    FExport->setEnabled(FSaved && !Busy && !FTable->text().isEmpty() && !FFolder->text().isEmpty());
    QPushButton* Close = FButtons->button(QDialogButtonBox::Close);
    Close->setText(Busy ? tr("Cancel") : tr("Close"));
}

// Escape and closing the window come here as well as the button, so during an export they cancel
// it too.
void TDataExportDialog::reject() {
    // While exporting, the button cancels the export; the dialog stays.
    if (Running()) {
        // Set before the process is told to stop, so that its last messages and ExportEnded
        // already see a cancelled run.
        FCancelled = true;
        FStatus->setText(tr("Cancelling..."));
        FExportRun->terminate(); // stops between rows, no partial file
        return;
    }
    // A preview may still be drawing; without this it would go on after the dialog has closed.
    StopRenderer(FPreviewRun);
    QDialog::reject();
}
