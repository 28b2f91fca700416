/*
 * Runs the renderer for a single row and puts the picture it writes into the label. Draw first
 * clears, which stops a run under way without a report, then starts the process anew in an emptied
 * folder; Ended takes the result when the process finishes or cannot start, and emits Drawn.
 * Stopping a run blocks the caller until it ends, for up to about eleven seconds.
 */
#include "app/RowPicture.h"

#include "app/DataExportDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopedValueRollback>

void StopRenderer(QProcess* Process) {
    if (Process == nullptr || Process->state() == QProcess::NotRunning)
        return;
    Process->terminate();
    if (!Process->waitForFinished(10000))
        Process->kill();
    Process->waitForFinished(1000);
}

TRowPicture::TRowPicture(QLabel* Picture, QString Folder, QObject* Parent)
    : QObject(Parent), FPicture(Picture), FFolder(std::move(Folder)) {}

TRowPicture::~TRowPicture() {
    StopRenderer(FRun);
}

void TRowPicture::Clear() {
    {
        // What a stopped run left is not the row asked for.
        const QScopedValueRollback<bool> Stopping(FStopping, true);
        // Waiting for the process can deliver its finished signal right here; FStopping makes
        // Ended return then without reporting anything.
        StopRenderer(FRun);
    }
    FPicture->clear();
    FPicture->setToolTip(QString());
    FRow = 0;
}

void TRowPicture::Draw(const QStringList& Arguments, qint64 Row) {
    Clear();
    FRow = Row;
    // All that is in the folder goes, so that Ended finds just this run's picture; the folder must
    // hold nothing else.
    QDir(FFolder).removeRecursively();
    QDir().mkpath(FFolder);
    if (FRun == nullptr) {
        FRun = new QProcess(this);
        connect(FRun, &QProcess::finished, this, [this](int ExitCode) { Ended(ExitCode); });
        // A process that fails to start never emits finished, so that case is passed on here as
        // -1. A crash comes through finished as well and is not reported twice.
        connect(FRun, &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
            if (Error == QProcess::FailedToStart)
                Ended(-1);
        });
    }
    // A shard as long as the renderer allows holds just the one row, with
    // --first ending the run there. Every row's name is its own, as the
    // renderer checks the names of the other shards' rows too.
    FRun->start(TDataExportDialog::RendererPath(),
                Arguments + QStringList{QStringLiteral("-d"), FFolder, QStringLiteral("--shard"),
                                        QStringLiteral("%1/%2").arg(Row).arg(MaxRow),
                                        QStringLiteral("--first"), QString::number(Row),
                                        QStringLiteral("--name"), QStringLiteral("row-{row}")});
}

void TRowPicture::Ended(int ExitCode) {
    if (FStopping)
        return;
    const QStringList Pictures =
        QDir(FFolder).entryList({QStringLiteral("row-*.png")}, QDir::Files, QDir::Name);
    const QString File =
        Pictures.isEmpty() ? QString() : QDir(FFolder).filePath(Pictures.constFirst());
    const QString Errors =
        ExitCode >= 0 ? QString::fromUtf8(FRun->readAllStandardError()).trimmed() : QString();
    // The picture's presence decides, not the exit code.
    if (QFileInfo::exists(File)) {
        const QPixmap Picture(File);
        FPicture->setPixmap(Picture.scaled(FPicture->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation));
        FPicture->setToolTip(tr("Row %1").arg(FRow));
        emit Drawn(QString());
        return;
    }
    emit Drawn(
        ExitCode < 0
            ? tr("The renderer (%1) could not be started.").arg(TDataExportDialog::RendererPath())
            : Errors.section(u'\n', 0, 0).replace(QLatin1String("tessavane-render: "), QString()));
}
