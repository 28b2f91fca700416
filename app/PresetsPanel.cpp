/*
 * Shows a gallery of style presets, each drawn with the first line and font of the current design,
 * and applies, saves, imports, exports and deletes them. Entries, thumbnails and list rows share
 * one index, and Reload rebuilds them together after a preset is kept or deleted. A design arrives
 * through DesignChanged, is cut down to a base and, after a rest, drawn once per preset on a
 * worker thread. Each drawing has a serial number, so pictures of a superseded one are dropped
 * when they reach ShowThumbnail on the window's thread. Saving and importing both end in Keep,
 * which guards the built-in names.
 */
#include "app/PresetsPanel.h"

#include "app/DialogStart.h"
#include "app/DisplayColor.h"
#include "app/PreviewDrawer.h"
#include "document/DesignRendering.h"
#include "document/TextLines.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A thumbnail's room in the gallery, in logical pixels.
const QSize ThumbnailSize(150, 48);
// Around a thumbnail in its cell, its name under it.
const QSize CellPadding(12, 6);
// No narrower a cell, whatever the width, so that a thumbnail stays readable.
constexpr int MinimumCellWidth = 120;
// The neutral backgrounds a thumbnail goes on when the design's own hides it.
const QColor LightBackground(0xF2, 0xF2, 0xF2);
const QColor DarkBackground(0x30, 0x30, 0x30);
// The design's own background is kept while the preset shows on it at least
// this share (in tenths) of what it shows on the better neutral one.
constexpr int64_t OwnBackgroundTenths = 6;
// How long the text and font must rest before the thumbnails follow them.
constexpr int RestMilliseconds = 300;
// The thumbnails show at most this many characters of the first line.
constexpr qsizetype MostCharacters = 11;

QString FileFilter() {
    return QObject::tr("Tessavane style presets (*.%1)").arg(TStylePreset::Extension);
}

// Goes by the last extension alone, in either case; whether the content really is a preset shows
// when it is loaded.
bool IsPresetFile(const QString& File) {
    return QFileInfo(File).suffix().compare(QLatin1String(TStylePreset::Extension),
                                            Qt::CaseInsensitive) == 0;
}

} // namespace

// The order matters here: FitGrid needs FList, and Reload, which comes last, needs the grid size
// for its items and the buttons that UpdateButtons switches.
TPresetsPanel::TPresetsPanel(QWidget* Parent, const QString& BuiltIn, const QString& User)
    : QWidget(Parent), FBuiltIn(BuiltIn), FUser(User),
      FNewest(std::make_shared<std::atomic<uint64_t>>(0)) {
    setObjectName(QStringLiteral("PresetsPanel"));
    // One thread, so a new drawing waits in the queue until the superseded one has noticed its
    // serial is old and returned.
    FPool.setMaxThreadCount(1);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("PresetList"));
    FList->setViewMode(QListView::IconMode);
    FitGrid();
    FList->setResizeMode(QListView::Adjust);
    // Icon mode lets items be dragged about by default; this keeps them in their cells.
    FList->setMovement(QListView::Static);
    FList->setUniformItemSizes(true);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The panel takes the drops, not the list, so that dropped files reach dropEvent below.
    FList->setAcceptDrops(false);
    FList->setToolTip(tr("Click a preset to give the text its look (colour, gradient, shadow, "
                         "effects and styles); the text, font and layout stay"));
    setAcceptDrops(true);

    auto* SaveButton = new QPushButton(tr("Save Preset..."), this);
    SaveButton->setObjectName(QStringLiteral("SavePresetButton"));
    SaveButton->setToolTip(tr("Keep the text's look as a preset of your own"));
    auto* ImportButton = new QPushButton(tr("Import..."), this);
    ImportButton->setObjectName(QStringLiteral("ImportPresetButton"));
    ImportButton->setToolTip(tr("Add a preset file someone shared (.%1); dropping one on the "
                                "gallery does the same")
                                 .arg(TStylePreset::Extension));
    FExport = new QPushButton(tr("Export..."), this);
    FExport->setObjectName(QStringLiteral("ExportPresetButton"));
    FExport->setToolTip(tr("Save the chosen preset as a file to share"));
    FDelete = new QPushButton(tr("Delete"), this);
    FDelete->setObjectName(QStringLiteral("DeletePresetButton"));
    FDelete->setToolTip(tr("Delete the chosen preset of your own"));

    // The buttons beside the thumbnails, so that a low page still shows two
    // rows of them.
    auto* Buttons = new QVBoxLayout;
    for (QPushButton* Button : {SaveButton, ImportButton, FExport, FDelete})
        Buttons->addWidget(Button);
    Buttons->addStretch(1);
    auto* Layout = new QHBoxLayout(this);
    // Close to the page's frame above and below: the rows have the height.
    const int Margin = style()->pixelMetric(QStyle::PM_LayoutTopMargin) / 2;
    Layout->setContentsMargins(Margin, 2, Margin, 2);
    Layout->addWidget(FList, 1);
    Layout->addLayout(Buttons);
    FList->installEventFilter(this);
    // Shown as a tab's page, the gallery takes the keys the tab's mnemonic brings.
    setFocusProxy(FList);

    // The panel talks to the user through these function members, so that its commands hold no
    // dialogs themselves and an owner can put others in their place.
    ReportError = [this](const QString& Message) {
        QMessageBox::critical(this, tr("Tessavane"), Message);
    };
    // Silent until replaced, yet callable, so the commands need no check before they report
    // success.
    Say = [](const QString&) {};
    // A cancelled dialog and a name of blanks both come back empty, which the Save button takes as
    // nothing to do.
    AskName = [this](const QString& Suggested) {
        return QInputDialog::getText(this, tr("Save Preset"), tr("The preset's name:"),
                                     QLineEdit::Normal, Suggested)
            .trimmed();
    };
    AskImportFile = [this] {
        return QFileDialog::getOpenFileName(
            this, tr("Import Preset"),
            DialogStart({}, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), {}),
            FileFilter());
    };
    AskExportFile = [this](const QString& Suggested) {
        return QFileDialog::getSaveFileName(this, tr("Export Preset"),
                                            DialogStart({}, {}, Suggested), FileFilter());
    };
    Confirm = [this](const QString& Question) {
        return QMessageBox::question(this, tr("Tessavane"), Question) == QMessageBox::Yes;
    };

    // A click on a preset applies it; Enter on the chosen one does too.
    connect(FList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { ApplyPreset(FList->row(Item)); });
    connect(FList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* Item) { ApplyPreset(FList->row(Item)); });
    connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] {
        const QString Name = AskName(QString());
        if (!Name.isEmpty())
            SavePreset(Name);
    });
    connect(ImportButton, &QPushButton::clicked, this, [this] {
        const QString File = AskImportFile();
        if (!File.isEmpty())
            ImportPreset(File);
    });
    connect(FExport, &QPushButton::clicked, this, [this] {
        const int Index = Selected();
        if (Index < 0)
            return;
        QString File = AskExportFile(PresetFileName(PresetAt(Index).Name));
        if (File.isEmpty())
            return;
        // The extension is added, not exchanged: a chosen "Gold.txt" keeps its ".txt" and gets the
        // preset extension after it.
        if (!IsPresetFile(File))
            File += u'.' + QLatin1String(TStylePreset::Extension);
        ExportPreset(Index, File);
    });
    connect(FDelete, &QPushButton::clicked, this, [this] {
        const int Index = Selected();
        if (Index >= 0 && IsUserPreset(Index) &&
            Confirm(tr("Delete the preset \"%1\"?").arg(PresetAt(Index).Name)))
            DeletePreset(Index);
    });

    // Single shot, and restarted by every change of the base, so a burst of typing leads to one
    // drawing, 300 ms after the last change.
    FWaiting.setSingleShot(true);
    FWaiting.setInterval(RestMilliseconds);
    connect(&FWaiting, &QTimer::timeout, this, &TPresetsPanel::DrawThumbnails);
    Reload();
}

TPresetsPanel::~TPresetsPanel() {
    FNewest->store(0); // the worker stops at its next thumbnail
    // The job uses this panel to post its results, so the panel must outlive it. Storing the
    // serial first keeps this wait down to the thumbnail in hand instead of all that remain.
    FPool.waitForDone();
}

// Reads both folders anew and fills entries, empty thumbnails and list rows in the same order.
// Indices held from before the call are no longer valid afterwards.
void TPresetsPanel::Reload(const QString& SelectedName) {
    FEntries.clear();
    // Built-in presets go in first and the user's after them; IndexOf relies on this order.
    for (const auto& [Folder, User] : {std::pair{FBuiltIn, false}, std::pair{FUser, true}})
        for (const QString& File : PresetFiles(Folder)) {
            try {
                FEntries.push_back(TEntry{TStylePreset::Load(File), File, User});
            } catch (const Exception&) {
                // A file that is no preset is not shown; Import says why.
            }
        }
    FList->clear();
    FThumbnails.assign(FEntries.size(), QImage());
    for (const TEntry& Entry : FEntries) {
        auto* Item = new QListWidgetItem(Entry.Preset.Name, FList);
        Item->setToolTip(Entry.User ? tr("%1: your preset (%2)").arg(Entry.Preset.Name, Entry.File)
                                    : tr("%1: a built-in preset").arg(Entry.Preset.Name));
        // The list is told that its items are of one size, so each takes the grid's; FitGrid
        // updates them when the grid changes.
        Item->setSizeHint(FList->gridSize());
    }
    const int Index = IndexOf(SelectedName);
    if (Index >= 0)
        FList->setCurrentRow(Index);
    UpdateButtons();
    DrawThumbnails();
}

// Names match whatever their case: "gold" finds "Gold". Searching from the end meets the user's
// entries first, since Reload appends them last. Returns -1 when no name matches.
int TPresetsPanel::IndexOf(const QString& Name) const {
    for (size_t I = FEntries.size(); I-- > 0;) // the user's own first
        if (FEntries[I].Preset.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(I);
    return -1;
}

int TPresetsPanel::Selected() const {
    const int Row = FList->currentRow();
    return Row >= 0 && Row < Count() ? Row : -1;
}

void TPresetsPanel::UpdateButtons() {
    const int Index = Selected();
    FExport->setEnabled(Index >= 0);
    FDelete->setEnabled(Index >= 0 && IsUserPreset(Index));
}

QImage TPresetsPanel::ThumbnailAt(int Index) const {
    return Index >= 0 && size_t(Index) < FThumbnails.size() ? FThumbnails[size_t(Index)] : QImage();
}

// What is copied here also decides when the thumbnails are redrawn, as DesignChanged compares
// these bases: a field left out may change without a new drawing.
TDesign TPresetsPanel::ThumbnailBase(const TDesign& Design) {
    // The text's first line in its font on its background, and nothing
    // else of the design: no layout, rotation, texture or layers.
    TDesign Base;
    // Taking front() requires SplitLines to give at least one line, even for an empty text. Runs
    // of white space become single spaces.
    QString Line = QString::fromStdU16String(SplitLines(Design.Text).front()).simplified();
    if (Line.isEmpty())
        Line = QString::fromStdU16String(TDesign{}.Text);
    // Ten characters and the ellipsis make the eleven allowed. "Happy New Year" is cut to "Happy
    // New ", trimmed, and shown as "Happy New…".
    if (Line.size() > MostCharacters)
        Line = Line.left(MostCharacters - 1).trimmed() + QChar(0x2026);
    Base.Text = Line.toStdU16String();
    Base.Font = Design.Font;
    Base.Size = Design.Size;
    Base.Bold = Design.Bold;
    Base.Italic = Design.Italic;
    Base.Outline = Design.Outline;
    Base.BackgroundColor = Design.BackgroundColor;
    Base.Transparent = Design.Transparent;
    return Base;
}

QColor TPresetsPanel::ThumbnailBackground(const QImage& Picture, const TDesign& Base) {
    // How much a background of grey Level lets the picture be seen: the sum
    // over its pixels of how far each stands from the bare background, in
    // luma (premultiplied, 0 .. 255 * 1000 per pixel).
    const QImage Pixels = Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto Luma = [](QColor Colour) {
        return (299 * Colour.red() + 587 * Colour.green() + 114 * Colour.blue()) / 1000;
    };
    // A transparent design has no background of its own to keep; the light one only fills the
    // first place in the table and the choice falls between the two neutral ones.
    const QColor Own = Base.Transparent ? LightBackground : ToDisplayColor(Base.BackgroundColor);
    const int Levels[] = {Luma(Own), Luma(LightBackground), Luma(DarkBackground)};
    int64_t Seen[] = {0, 0, 0};
    for (int Y = 0; Y < Pixels.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Pixels.constScanLine(Y));
        for (int X = 0; X < Pixels.width(); ++X) {
            const QRgb Pixel = Row[X];
            const int Alpha = qAlpha(Pixel);
            if (Alpha == 0)
                continue;
            // The pixel's colours are already multiplied by its alpha, so the background's level
            // must be weighted by the same alpha before the two are compared. An opaque white
            // pixel has ink 255000; it stands 13000 from the light background (level 242) and
            // 207000 from the dark one (level 48).
            const int Ink = 299 * qRed(Pixel) + 587 * qGreen(Pixel) + 114 * qBlue(Pixel);
            for (int I = 0; I < 3; ++I)
                Seen[I] += std::abs(Ink - Alpha * Levels[I] * 1000 / 255);
        }
    }
    // For opaque white text the better neutral background scores 207000 a pixel. An own grey of
    // level 128 scores 127000, and 1270000 against 1242000 keeps it; level 131 scores 124000 and
    // gives way to the dark background.
    const int64_t Best = std::max(Seen[1], Seen[2]);
    if (!Base.Transparent && Seen[0] * 10 >= Best * OwnBackgroundTenths)
        return Own;
    // A tie goes to the light background, as with a transparent design whose picture is empty.
    return Seen[1] >= Seen[2] ? LightBackground : DarkBackground;
}

// The first design is drawn at once so that the gallery does not start out bare; later ones wait
// for the rest period.
void TPresetsPanel::DesignChanged(const TDesign& Design) {
    const TDesign Base = ThumbnailBase(Design);
    if (FHasBase && Base == FBase)
        return;
    const bool First = !FHasBase;
    FBase = Base;
    FHasBase = true;
    // Raising the serial now also makes ShowThumbnail drop what a running drawing still delivers
    // for the old base, before the new drawing has begun.
    ++FAsked; // not settled until drawn
    if (First)
        DrawThumbnails();
    else
        FWaiting.start();
}

void TPresetsPanel::FitGrid() {
    // As many columns as fit whole thumbnails, sharing the width; a little
    // smaller thumbnails where that makes one more column. The width is the
    // viewport's with its scroll bar, shown or not yet, and a pixel to spare:
    // a grid that fills it exactly wraps its last column.
    const int Width =
        FList->contentsRect().width() - FList->verticalScrollBar()->sizeHint().width() - 1;
    // A full cell is 162 pixels wide. Adding a third of that, 54, before dividing admits another
    // column once two thirds of it fit: a width of 440 gives 494 / 162 = 3 columns.
    const int Cell = ThumbnailSize.width() + CellPadding.width();
    const int Columns = std::max(1, (Width + Cell / 3) / Cell);
    // With 440 pixels and 3 columns each cell gets 146, the icon 134 by 42. The minimum of 120
    // takes effect only with a single column, since a second one starts at a width of 270, or 135
    // a cell.
    const int Shared = std::max(Width / Columns, MinimumCellWidth);
    const int IconWidth = std::min(Shared - CellPadding.width(), ThumbnailSize.width());
    const QSize Icon(IconWidth, IconWidth * ThumbnailSize.height() / ThumbnailSize.width());
    const QSize Grid(Shared, Icon.height() + fontMetrics().height() + CellPadding.height());
    // Nothing to do for most small changes of width, and setting sizes again from within a resize
    // would lay the list out for no reason.
    if (Grid == FList->gridSize() && Icon == FList->iconSize())
        return;
    FList->setIconSize(Icon);
    FList->setGridSize(Grid);
    for (int Row = 0; Row < FList->count(); ++Row)
        FList->item(Row)->setSizeHint(Grid);
    // Two rows of thumbnails at least: the styles' area is laid out for them.
    FList->setMinimumHeight(2 * Grid.height() + 2 * FList->frameWidth());
}

// The list's width depends on the layout, so the grid follows the list's own resize events instead
// of the panel's. The event is passed on for the list to handle as usual.
bool TPresetsPanel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FList && Event->type() == QEvent::Resize)
        FitGrid();
    return QWidget::eventFilter(Watched, Event);
}

// Makes up for a drawing that was due while the panel was hidden, when DrawThumbnails returns at
// once. With the timer still running, its timeout will do the drawing.
void TPresetsPanel::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (FHasBase && FDrawn != FAsked && !FWaiting.isActive())
        DrawThumbnails();
}

// Starts one job for all presets on the window's thread, under a new serial. While hidden or
// without a design it leaves the serials as they are, so a design that came meanwhile still counts
// as not drawn.
void TPresetsPanel::DrawThumbnails() {
    if (!FHasBase || !isVisible())
        return;
    const uint64_t Serial = ++FAsked;
    FNewest->store(Serial);
    std::vector<TDesign> Designs;
    for (const TEntry& Entry : FEntries) {
        Designs.push_back(FBase);
        Entry.Preset.ApplyTo(Designs.back());
    }
    // Without presets no last thumbnail would arrive to settle this serial, so it is settled here.
    if (Designs.empty()) {
        FDrawn = Serial;
        emit ThumbnailsDrawn();
        return;
    }
    // Rounded up to whole pixels: a ratio of 1.25 draws at 2. The 0.01 keeps a ratio a hair above
    // a whole number, such as 2.005, from going to 3.
    const int Scale = std::clamp(int(std::ceil(devicePixelRatioF() - 0.01)), 1, 4);
    // The job gets its own copies of the designs and a share in the newest serial, so it reads no
    // member that the window's thread may be changing.
    FPool.start([this, Newest = FNewest, Serial, Designs = std::move(Designs), Scale] {
        for (size_t I = 0; I < Designs.size(); ++I) {
            if (Newest->load() != Serial)
                return;
            QImage Picture;
            try {
                TRenderSettings Settings;
                Settings.FitMargin = 4;
                Settings.Scale = Scale;
                Settings.Quality = QualityOf(Designs[I]);
                // Drawn on no background, then put on one it shows on.
                TDesign Bare = Designs[I];
                Bare.Transparent = true;
                Picture = TPreviewDrawer::Draw({Bare, nullptr, Settings})
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                const QSize Room = ThumbnailSize * Scale;
                if (Picture.width() > Room.width() || Picture.height() > Room.height())
                    Picture = Picture.scaled(Room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                // Back to plain pixels, as Room is counted in them; with another ratio the painter
                // would draw the picture at a different size and off centre.
                Picture.setDevicePixelRatio(1);
                // Every thumbnail of one size, so that the names line up.
                QImage Cell(Room, QImage::Format_ARGB32_Premultiplied);
                // The background is chosen from the design as the preset left it, not from Bare,
                // whose Transparent is forced on.
                Cell.fill(ThumbnailBackground(Picture, Designs[I]));
                QPainter(&Cell).drawImage((Room.width() - Picture.width()) / 2,
                                          (Room.height() - Picture.height()) / 2, Picture);
                // At scale 2 the cell has 300 by 96 pixels and now counts as 150 by 48 logical
                // ones.
                Cell.setDevicePixelRatio(Scale);
                Picture = Cell;
            } catch (const std::exception&) {
                // A text the engine refuses has no thumbnail; the canvas says why.
            }
            // Widgets and pixmaps belong to the window's thread, so the picture is queued to it.
            // The calls arrive in the order they were posted, which lets ShowThumbnail take the
            // last index as the end of the drawing.
            QMetaObject::invokeMethod(
                this, [this, Serial, I, Picture] { ShowThumbnail(Serial, int(I), Picture); },
                Qt::QueuedConnection);
        }
    });
}

void TPresetsPanel::ShowThumbnail(uint64_t Serial, int Index, const QImage& Picture) {
    if (Serial != FAsked || Index >= Count())
        return;
    FThumbnails[size_t(Index)] = Picture;
    // An empty picture, from a drawing that failed, clears the icon left by an earlier design and
    // still counts towards the end.
    if (QListWidgetItem* Item = FList->item(Index))
        Item->setIcon(Picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Picture)));
    if (Index + 1 == Count()) {
        FDrawn = Serial;
        emit ThumbnailsDrawn();
    }
}

// Does nothing until both Current and Apply have been set. The preset changes a copy of the
// design, which is handed over whole with the name of the step.
void TPresetsPanel::ApplyPreset(int Index) {
    if (Index < 0 || Index >= Count() || !Current || !Apply)
        return;
    TDesign Design = Current();
    PresetAt(Index).ApplyTo(Design);
    Apply(Design, tr("Apply Preset %1").arg(PresetAt(Index).Name));
}

// Writes the preset to the user's folder and reloads the gallery with it selected. False means
// that nothing was added: the name is a built-in's, the user declined to replace, or the error was
// reported.
bool TPresetsPanel::Keep(const TStylePreset& Preset) {
    const int Existing = IndexOf(Preset.Name);
    if (Existing >= 0 && !IsUserPreset(Existing)) {
        ReportError(
            tr("\"%1\" is the name of a built-in preset; choose another name.").arg(Preset.Name));
        return false;
    }
    if (Existing >= 0 && !Confirm(tr("A preset named \"%1\" exists. Replace it?").arg(Preset.Name)))
        return false;
    // A replacement goes into the file the old preset came from, whatever that is called; a file
    // named afresh could leave two presets of one name.
    const QString File = Existing >= 0 ? FEntries[size_t(Existing)].File
                                       : QDir(FUser).filePath(PresetFileName(Preset.Name));
    try {
        // Succeeds as well when the folder is already there.
        if (!QDir().mkpath(FUser))
            throw EWriteError("The presets folder " + FUser.toStdString() + " cannot be made");
        Preset.Save(File);
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return false;
    }
    Reload(Preset.Name);
    return true;
}

bool TPresetsPanel::SavePreset(const QString& Name) {
    if (!Current)
        return false;
    // The preset takes the name that its file name leaves, so whatever PresetFileName changes
    // applies to both. Only the last extension is cut off, so dots within a name stay.
    const QString Kept = QFileInfo(PresetFileName(Name)).completeBaseName();
    if (Kept.isEmpty()) {
        ReportError(tr("A preset needs a name."));
        return false;
    }
    if (!Keep(TStylePreset::Capture(Kept, Current())))
        return false;
    Say(tr("Preset \"%1\" saved").arg(Kept));
    return true;
}

// The file is loaded and written anew into the user's folder by Keep, so the gallery does not
// depend on the original staying where it is.
bool TPresetsPanel::ImportPreset(const QString& FileName) {
    std::vector<TDesignNote> Notes;
    TStylePreset Preset;
    try {
        Preset = TStylePreset::Load(FileName, &Notes);
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return false;
    }
    // A shared copy of a built-in preset comes in beside it, not over it.
    if (const int Existing = IndexOf(Preset.Name); Existing >= 0 && !IsUserPreset(Existing))
        Preset.Name = tr("%1 (imported)").arg(Preset.Name);
    if (!Keep(Preset))
        return false;
    const QStringList Said = PresetNoteTexts(QFileInfo(FileName).fileName(), Notes);
    // Only the first note is told, to keep the message to one line's worth.
    Say(Said.isEmpty() ? tr("Preset \"%1\" imported").arg(Preset.Name)
                       : tr("Preset \"%1\" imported; %2").arg(Preset.Name, Said.front()));
    return true;
}

bool TPresetsPanel::ExportPreset(int Index, const QString& FileName) {
    if (Index < 0 || Index >= Count())
        return false;
    try {
        PresetAt(Index).Save(FileName);
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return false;
    }
    Say(tr("Preset \"%1\" exported to %2").arg(PresetAt(Index).Name, FileName));
    return true;
}

bool TPresetsPanel::DeletePreset(int Index) {
    if (Index < 0 || Index >= Count() || !IsUserPreset(Index))
        return false;
    QFile File(FEntries[size_t(Index)].File);
    if (!File.remove()) {
        ReportError(tr("The preset \"%1\" cannot be deleted: %2")
                        .arg(PresetAt(Index).Name, File.errorString()));
        return false;
    }
    // Said before Reload, which clears the entries that Index and the name refer to.
    Say(tr("Preset \"%1\" deleted").arg(PresetAt(Index).Name));
    Reload();
    return true;
}

void TPresetsPanel::dragEnterEvent(QDragEnterEvent* Event) {
    const QList<QUrl> Urls = Event->mimeData()->urls();
    // The check for an empty list is needed because all_of holds for one. A single other file
    // among those dragged refuses the whole drag.
    if (!Urls.isEmpty() && std::all_of(Urls.begin(), Urls.end(), [](const QUrl& Url) {
            return Url.isLocalFile() && IsPresetFile(Url.toLocalFile());
        }))
        Event->acceptProposedAction();
}

// Files are imported one by one; one that fails or is declined does not stop those after it.
void TPresetsPanel::dropEvent(QDropEvent* Event) {
    for (const QUrl& Url : Event->mimeData()->urls())
        ImportPreset(Url.toLocalFile());
    Event->acceptProposedAction();
}
