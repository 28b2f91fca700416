// TDataExportDialog: File > Export from Data...: a picture of the shown design
// for each row of a table (CSV, JSON or JSON Lines), written to a folder. The
// renderer does the work in a process of its own, on every core, with the
// batch's checks (placeholders, safe names, no row overwriting another), so
// the window never waits: the dialog shows the first rows' pictures, any row
// chosen by its number and the row with the longest value as soon as a table
// is chosen or typed, then the progress of the export, each row that failed,
// and stops cleanly on Cancel. The pictures are drawn into a hidden folder
// beside their place first; only then is anything in the folder touched,
// after asking whether the pictures already there are replaced or kept. A
// cancelled export writes nothing.
#pragma once

#include "app/RowFits.h"
#include "app/TableScan.h"
#include "document/Design.h"

#include <QDialog>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;
class QTimer;
class TDataSizeChoice;
class TRowPicture;
class TStagedPictures;

class TDataExportDialog : public QDialog {
    Q_OBJECT
public:
    // What to do with the pictures already in the folder under the names of
    // new ones.
    enum TExisting { exReplace, exSkip, exCancel };

    // Design is drawn as shown; Name names its pictures ("badge" gives
    // badge-001.png and on).
    // Canvas: the size the window shows the design at, the pictures' own
    // unless another is chosen.
    TDataExportDialog(const TDesign& Design, const QString& Name, QSize Canvas,
                      QWidget* Parent = nullptr);
    ~TDataExportDialog() override;

    // The renderer: $TESSAVANE_RENDER, else tessavane-render beside the
    // program (or in the build tree's cli folder).
    static QString RendererPath();

    QLineEdit* TableEdit() const { return FTable; }
    QLineEdit* FolderEdit() const { return FFolder; }
    TDataSizeChoice* Sizes() const { return FSizes; }
    QPushButton* ExportButton() const { return FExport; }
    QProgressBar* Progress() const { return FProgress; }
    QPlainTextEdit* Messages() const { return FMessages; }
    QLabel* Status() const { return FStatus; }
    // The first rows' pictures shown; empty until they are drawn.
    QList<QLabel*> PreviewLabels() const { return FPreviews; }
    // Any row, chosen by its number, and the row whose value is the longest.
    QSpinBox* RowEdit() const { return FRowEdit; }
    TRowPicture* ChosenRow() const { return FChosenRow; }
    TRowPicture* LongestRow() const { return FLongestRow; }
    bool Running() const;
    // Asks what to do with Existing of Count pictures that are already in
    // the folder; a message box unless replaced (tests do).
    std::function<TExisting(qsizetype Existing, qsizetype Count)> AskExisting;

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
    // Lists the renderer's messages of failed rows; keeps the rows whose
    // text was cut or made smaller for the end.
    void ReadMessages(const QString& Text);
    void ExportEnded(int ExitCode);
    void UpdateButtons();
    QStringList DesignArguments() const;
    // Moves the staged pictures into the folder as the user chooses; says
    // what was written. False when nothing was: none drawn, or called off.
    bool Commit(bool RowsFailed);
    // Reads the table through off the window's thread: its rows and its
    // longest value, then draws the chosen and the longest row.
    void StartScan();
    void StopScan();
    void ScanEnded(const TTableScan& Scan, const QString& Problem);

    TDesign FDesign;
    QString FName;
    QTemporaryDir FWork;
    QLineEdit* FTable = nullptr;
    QLineEdit* FFolder = nullptr;
    QComboBox* FFormat = nullptr;
    TDataSizeChoice* FSizes = nullptr;
    QLineEdit* FPattern = nullptr;
    QList<QLabel*> FPreviews;
    QLabel* FPreviewNote = nullptr;
    QSpinBox* FRowEdit = nullptr;
    TRowPicture* FChosenRow = nullptr;
    QLabel* FLongestNote = nullptr;
    TRowPicture* FLongestRow = nullptr;
    std::unique_ptr<QThread> FScan;
    std::shared_ptr<std::atomic_bool> FScanStop;
    int FScanGeneration = 0;
    QProgressBar* FProgress = nullptr;
    QPlainTextEdit* FMessages = nullptr;
    QLabel* FStatus = nullptr;
    QPushButton* FExport = nullptr;
    QDialogButtonBox* FButtons = nullptr;
    QProcess* FPreviewRun = nullptr;
    QProcess* FExportRun = nullptr;
    // Where the export draws before anything in the folder is touched.
    std::unique_ptr<TStagedPictures> FStaging;
    QTimer* FTyped = nullptr;
    QString FPreviewed; // the table the pictures show
    TRowFits FFits;
    QString FErrorTail; // what the renderer said after its last whole line
    bool FCancelled = false;
    bool FSaved = false; // the design is in FWork for the renderer
};
