// TPresetsPanel: the "Presets" gallery, a page of the styles' tabs. Each
// style preset (the built-in ones, then the user's own) is shown as a
// thumbnail of the user's own text (its first line, shortened) in its font,
// on the design's background where the preset shows on it, else on a light
// or a dark one; drawn away from the window's thread and drawn again a
// moment after the text or the font changes. One click applies a preset to
// the design the window holds, as one undo step; Save Preset... keeps the
// current look under a name in the user's presets folder; Import... and
// Export... share preset files (a preset file dropped on the gallery is
// imported); Delete removes a user's preset. The panel knows the window only
// through the functions below.
#pragma once

#include "document/Design.h"
#include "document/StylePreset.h"

#include <QColor>
#include <QImage>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QPushButton;

class TPresetsPanel : public QWidget {
    Q_OBJECT
public:
    // The presets come from BuiltIn and User (made when a preset is first
    // kept there).
    explicit TPresetsPanel(QWidget* Parent = nullptr,
                           const QString& BuiltIn = BuiltInPresetsFolder(),
                           const QString& User = UserPresetsFolder());
    ~TPresetsPanel() override;

    // The design the window's controls hold.
    std::function<TDesign()> Current;
    // Shows Design in the window as one undo step named Step.
    std::function<void(const TDesign& Design, const QString& Step)> Apply;
    // Errors and passing notes; message boxes and nothing unless replaced.
    std::function<void(const QString& Message)> ReportError;
    std::function<void(const QString& Note)> Say;
    // The dialogs, replaceable (tests do): an empty answer cancels.
    std::function<QString(const QString& Suggested)> AskName;
    std::function<QString()> AskImportFile;
    std::function<QString(const QString& Suggested)> AskExportFile;
    std::function<bool(const QString& Question)> Confirm;

    // The window's design changed: the thumbnails follow its text and font.
    void DesignChanged(const TDesign& Design);

    // What the buttons do, callable without their dialogs. Each reports
    // its error and changes nothing on failure.
    void ApplyPreset(int Index);
    // Keeps the current look under Name; an existing preset of the user's
    // of that name is replaced when confirmed.
    bool SavePreset(const QString& Name);
    bool ImportPreset(const QString& FileName);
    bool ExportPreset(int Index, const QString& FileName);
    bool DeletePreset(int Index);

    // The gallery: built-in presets first, each group by name.
    int Count() const { return int(FEntries.size()); }
    const TStylePreset& PresetAt(int Index) const { return FEntries[size_t(Index)].Preset; }
    bool IsUserPreset(int Index) const { return FEntries[size_t(Index)].User; }
    int IndexOf(const QString& Name) const;
    QListWidget* List() const { return FList; }
    // The thumbnail shown for a preset (null until drawn).
    QImage ThumbnailAt(int Index) const;
    // Whether every thumbnail of the newest text and font is shown.
    bool ThumbnailsSettled() const { return FDrawn == FAsked && !FWaiting.isActive(); }
    // The thumbnails' text and font as drawn: the first line, shortened.
    static TDesign ThumbnailBase(const TDesign& Design);
    // What a thumbnail drawn on no background (Picture) is shown on: the
    // design's own background when the preset's colours stand out from it,
    // else the light or the dark one, whichever they stand out from more.
    static QColor ThumbnailBackground(const QImage& Picture, const TDesign& Base);

signals:
    // The newest thumbnails are all shown.
    void ThumbnailsDrawn();

protected:
    // The thumbnails are drawn once the gallery shows.
    void showEvent(QShowEvent* Event) override;
    // The grid follows the list's width.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    struct TEntry {
        TStylePreset Preset;
        QString File;
        bool User = false;
    };
    // Shares the list's width between whole columns of thumbnails.
    void FitGrid();
    // Reads both folders again and keeps Selected selected.
    void Reload(const QString& Selected = {});
    // Asks for the thumbnails of FBase, for every preset.
    void DrawThumbnails();
    void ShowThumbnail(uint64_t Serial, int Index, const QImage& Picture);
    // Writes Preset into the user's folder under its name.
    bool Keep(const TStylePreset& Preset);
    int Selected() const;
    void UpdateButtons();

    QString FBuiltIn, FUser;
    std::vector<TEntry> FEntries;
    QListWidget* FList = nullptr;
    QPushButton* FExport = nullptr;
    QPushButton* FDelete = nullptr;
    TDesign FBase;
    bool FHasBase = false;
    QTimer FWaiting;
    std::vector<QImage> FThumbnails;
    uint64_t FAsked = 0, FDrawn = 0;
    // The newest request's serial, read by the worker to drop stale work.
    std::shared_ptr<std::atomic<uint64_t>> FNewest;
    // Last, so that its work ends before anything it answers to goes.
    QThreadPool FPool;
};
