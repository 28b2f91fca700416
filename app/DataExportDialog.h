// TDataExportDialog: File > Export from Data...: a picture of the shown design
// for each row of a table (CSV, JSON or JSON Lines), written to a folder. The
// renderer does the work in a process of its own, on every core, with the
// batch's checks (placeholders, safe names, no row overwriting another), so
// the window never waits: the dialog shows the first rows' pictures as soon
// as a table is chosen, then the progress of the export, each row that failed,
// and stops cleanly on Cancel.
#pragma once

#include "document/Design.h"

#include <QDialog>
#include <QTemporaryDir>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QProgressBar;
class QPushButton;

class TDataExportDialog : public QDialog {
    Q_OBJECT
public:
    // Design is drawn as shown; Name names its pictures ("badge" gives
    // badge-001.png and on).
    TDataExportDialog(const TDesign& Design, const QString& Name, QWidget* Parent = nullptr);
    ~TDataExportDialog() override;

    // The renderer: $TESSAVANE_RENDER, else tessavane-render beside the
    // program (or in the build tree's cli folder).
    static QString RendererPath();

    QLineEdit* TableEdit() const { return FTable; }
    QLineEdit* FolderEdit() const { return FFolder; }
    QPushButton* ExportButton() const { return FExport; }
    QProgressBar* Progress() const { return FProgress; }
    QPlainTextEdit* Messages() const { return FMessages; }
    QLabel* Status() const { return FStatus; }
    // The first rows' pictures shown; empty until they are drawn.
    QList<QLabel*> PreviewLabels() const { return FPreviews; }
    bool Running() const;

signals:
    // The preview's pictures are shown (or its failure said).
    void PreviewReady();
    // The export ended: finished, failed or cancelled.
    void Finished();

public slots:
    // While an export runs: cancels it (the dialog stays); else closes.
    void reject() override;

private:
    void ChooseTable();
    void ChooseFolder();
    void StartPreview();
    void StartExport();
    void ShowPreview(int ExitCode);
    void ReadProgress();
    void ExportEnded(int ExitCode);
    void UpdateButtons();
    QStringList DesignArguments() const;

    TDesign FDesign;
    QString FName;
    QTemporaryDir FWork;
    QLineEdit* FTable = nullptr;
    QLineEdit* FFolder = nullptr;
    QComboBox* FFormat = nullptr;
    QLineEdit* FPattern = nullptr;
    QList<QLabel*> FPreviews;
    QLabel* FPreviewNote = nullptr;
    QProgressBar* FProgress = nullptr;
    QPlainTextEdit* FMessages = nullptr;
    QLabel* FStatus = nullptr;
    QPushButton* FExport = nullptr;
    QDialogButtonBox* FButtons = nullptr;
    QProcess* FPreviewRun = nullptr;
    QProcess* FExportRun = nullptr;
    bool FCancelled = false;
    bool FSaved = false; // the design is in FWork for the renderer
};
