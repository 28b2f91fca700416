#include "app/DataExportDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int PreviewRows = 3;

// A line edit with a button that opens a chooser beside it.
QWidget* WithBrowse(QLineEdit* Edit, QWidget* Parent, const std::function<void()>& Browse) {
    auto* Row = new QWidget(Parent);
    auto* Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Edit, 1);
    auto* Button = new QPushButton(QObject::tr("Browse..."), Row);
    QObject::connect(Button, &QPushButton::clicked, Row, Browse);
    Layout->addWidget(Button);
    return Row;
}

// Ends a renderer still running: asked to stop first (it finishes the row it
// writes and leaves no partial file), then made to.
void Stop(QProcess* Process) {
    if (Process == nullptr || Process->state() == QProcess::NotRunning)
        return;
    Process->terminate();
    if (!Process->waitForFinished(10000))
        Process->kill();
    Process->waitForFinished(1000);
}

} // namespace

TDataExportDialog::TDataExportDialog(const TDesign& Design, const QString& Name, QWidget* Parent)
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
    FPattern->setPlaceholderText(QStringLiteral("%1-{row}").arg(FName));
    FPattern->setToolTip(tr("The pictures' names: {column} takes a row's value, {row} its "
                            "number; the format's extension is added"));
    Form->addRow(tr("&Names:"), FPattern);
    FFormat = new QComboBox(this);
    FFormat->setObjectName(QStringLiteral("FormatComboBox"));
    for (const char* Format : {"png", "jpg", "gif", "bmp", "webp"})
        FFormat->addItem(QString::fromLatin1(Format).toUpper(), QString::fromLatin1(Format));
    Form->addRow(tr("F&ormat:"), FFormat);
    Layout->addLayout(Form);

    auto* Pictures = new QHBoxLayout;
    for (int Row = 0; Row < PreviewRows; ++Row) {
        auto* Picture = new QLabel(this);
        Picture->setObjectName(QStringLiteral("PreviewRow%1").arg(Row + 1));
        Picture->setFixedSize(200, 56);
        Picture->setAlignment(Qt::AlignCenter);
        Picture->setFrameShape(QFrame::StyledPanel);
        Pictures->addWidget(Picture);
        FPreviews << Picture;
    }
    Layout->addLayout(Pictures);
    FPreviewNote = new QLabel(tr("Choose a table to see its first rows."), this);
    FPreviewNote->setWordWrap(true);
    Layout->addWidget(FPreviewNote);

    FProgress = new QProgressBar(this);
    FProgress->setRange(0, 1);
    FProgress->setValue(0);
    Layout->addWidget(FProgress);
    FMessages = new QPlainTextEdit(this);
    FMessages->setReadOnly(true);
    FMessages->setPlaceholderText(tr("Rows that fail are listed here."));
    FMessages->setMaximumHeight(90);
    Layout->addWidget(FMessages);
    FStatus = new QLabel(this);
    Layout->addWidget(FStatus);

    FButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    FExport = FButtons->addButton(tr("&Export"), QDialogButtonBox::AcceptRole);
    FExport->setDefault(true);
    connect(FExport, &QPushButton::clicked, this, &TDataExportDialog::StartExport);
    connect(FButtons, &QDialogButtonBox::rejected, this, &TDataExportDialog::reject);
    Layout->addWidget(FButtons);

    connect(FTable, &QLineEdit::editingFinished, this, &TDataExportDialog::StartPreview);
    connect(FTable, &QLineEdit::textChanged, this, &TDataExportDialog::UpdateButtons);
    connect(FFolder, &QLineEdit::textChanged, this, &TDataExportDialog::UpdateButtons);

    // The design as shown, under the name its pictures take; without it
    // nothing can be exported, and the dialog says why.
    try {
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

TDataExportDialog::~TDataExportDialog() {
    Stop(FPreviewRun);
    Stop(FExportRun);
}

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

bool TDataExportDialog::Running() const {
    return FExportRun != nullptr && FExportRun->state() != QProcess::NotRunning;
}

void TDataExportDialog::ChooseTable() {
    const QString Table =
        QFileDialog::getOpenFileName(this, tr("Choose a Table"), FTable->text(),
                                     tr("Tables (*.csv *.json *.jsonl *.ndjson);;All files (*)"));
    if (Table.isEmpty())
        return;
    FTable->setText(Table);
    StartPreview();
}

void TDataExportDialog::ChooseFolder() {
    const QString Folder =
        QFileDialog::getExistingDirectory(this, tr("Choose a Folder"), FFolder->text());
    if (!Folder.isEmpty())
        FFolder->setText(Folder);
}

QStringList TDataExportDialog::DesignArguments() const {
    return {QStringLiteral("--data"), FTable->text(),
            QDir(FWork.path()).filePath(FName + QStringLiteral(".tvn"))};
}

void TDataExportDialog::StartPreview() {
    Stop(FPreviewRun);
    for (QLabel* Picture : FPreviews)
        Picture->clear();
    if (FTable->text().isEmpty() || !FSaved)
        return;
    const QString Folder = QDir(FWork.path()).filePath(QStringLiteral("preview"));
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    FPreviewNote->setText(tr("Drawing the first rows..."));
    if (FPreviewRun == nullptr) {
        FPreviewRun = new QProcess(this);
        connect(FPreviewRun, &QProcess::finished, this,
                [this](int ExitCode) { ShowPreview(ExitCode); });
        connect(FPreviewRun, &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
            if (Error == QProcess::FailedToStart)
                ShowPreview(-1);
        });
    }
    FPreviewRun->start(RendererPath(), DesignArguments() + QStringList{QStringLiteral("-d"), Folder,
                                                                       QStringLiteral("--first"),
                                                                       QString::number(PreviewRows),
                                                                       QStringLiteral("--name"),
                                                                       QStringLiteral("{row}")});
}

void TDataExportDialog::ShowPreview(int ExitCode) {
    const QString Folder = QDir(FWork.path()).filePath(QStringLiteral("preview"));
    const QStringList Drawn =
        QDir(Folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (int Row = 0; Row < PreviewRows && Row < Drawn.size(); ++Row) {
        const QPixmap Picture(QDir(Folder).filePath(Drawn[Row]));
        FPreviews[Row]->setPixmap(Picture.scaled(FPreviews[Row]->size() - QSize(4, 4),
                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation));
        FPreviews[Row]->setToolTip(tr("Row %1").arg(Drawn[Row].section(u'.', 0, 0).toInt()));
    }
    const QString Errors = FPreviewRun != nullptr
                               ? QString::fromUtf8(FPreviewRun->readAllStandardError()).trimmed()
                               : QString();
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
    if (Running() || !FSaved || FTable->text().isEmpty() || FFolder->text().isEmpty())
        return;
    if (!QDir().mkpath(FFolder->text())) {
        FStatus->setText(tr("The folder %1 cannot be made.").arg(FFolder->text()));
        return;
    }
    FMessages->clear();
    FStatus->setText(tr("Exporting..."));
    FProgress->setRange(0, 0); // busy until the renderer has counted the rows
    FCancelled = false;
    if (FExportRun == nullptr) {
        FExportRun = new QProcess(this);
        connect(FExportRun, &QProcess::readyReadStandardOutput, this,
                &TDataExportDialog::ReadProgress);
        connect(FExportRun, &QProcess::readyReadStandardError, this, [this] {
            const QString Text = QString::fromUtf8(FExportRun->readAllStandardError());
            for (const QString& Line : Text.split(u'\n', Qt::SkipEmptyParts))
                FMessages->appendPlainText(
                    QString(Line).replace(QLatin1String("tessavane-render: "), QString()));
        });
        connect(FExportRun, &QProcess::finished, this,
                [this](int ExitCode) { ExportEnded(ExitCode); });
        connect(FExportRun, &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
            if (Error == QProcess::FailedToStart)
                ExportEnded(-1);
        });
    }
    QStringList Arguments = DesignArguments();
    Arguments << QStringLiteral("-d") << FFolder->text() << QStringLiteral("--format")
              << FFormat->currentData().toString() << QStringLiteral("--progress");
    if (!FPattern->text().trimmed().isEmpty())
        Arguments << QStringLiteral("--name") << FPattern->text().trimmed();
    FExportRun->start(RendererPath(), Arguments);
    UpdateButtons();
}

void TDataExportDialog::ReadProgress() {
    while (FExportRun->canReadLine()) {
        const QStringList Parts = QString::fromUtf8(FExportRun->readLine()).trimmed().split(u' ');
        if (Parts.size() != 3 || Parts[0] != QLatin1String("progress"))
            continue;
        const qlonglong Done = Parts[1].toLongLong(), Total = Parts[2].toLongLong();
        // The bar counts in thousandths, so that any table fits its range.
        FProgress->setRange(0, 1000);
        FProgress->setValue(Total > 0 ? int(Done * 1000 / Total) : 1000);
        FStatus->setText(tr("%1 of %2 rows").arg(Done).arg(Total));
    }
}

void TDataExportDialog::ExportEnded(int ExitCode) {
    ReadProgress();
    FProgress->setRange(0, 1000);
    if (ExitCode < 0)
        FStatus->setText(tr("The renderer (%1) could not be started.").arg(RendererPath()));
    else if (FCancelled)
        FStatus->setText(tr("Cancelled: the rows done so far are in %1.").arg(FFolder->text()));
    else if (ExitCode == 0) {
        FProgress->setValue(1000);
        FStatus->setText(tr("Done: the pictures are in %1.").arg(FFolder->text()));
    } else {
        FStatus->setText(tr("Done, but some rows failed (listed above)."));
    }
    UpdateButtons();
    emit Finished();
}

void TDataExportDialog::UpdateButtons() {
    const bool Busy = Running();
    FExport->setEnabled(FSaved && !Busy && !FTable->text().isEmpty() && !FFolder->text().isEmpty());
    QPushButton* Close = FButtons->button(QDialogButtonBox::Close);
    Close->setText(Busy ? tr("Cancel") : tr("Close"));
}

void TDataExportDialog::reject() {
    // While exporting, the button cancels the export; the dialog stays.
    if (Running()) {
        FCancelled = true;
        FStatus->setText(tr("Cancelling..."));
        FExportRun->terminate(); // stops between rows, no partial file
        return;
    }
    Stop(FPreviewRun);
    QDialog::reject();
}
