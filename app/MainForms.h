// TMainForm: the main window. Its controls hold the settings; every change
// copies all of them into the preview label under its refresh lock and asks
// for one rebuild, and is one step of the design's undo history. Around the
// form: the menu bar and its commands (MainFormCommands.cpp), the document
// state (TDesignDocument) and what is remembered between runs (TRecentFiles).
#pragma once

#include "app/ExportDialog.h"
#include "app/FileStamp.h"
#include "app/LayerDrag.h"
#include "app/LayerStack.h"
#include "app/PreviewDrawer.h"
#include "app/RecentFiles.h"
#include "controls/EffectLabel.h"
#include "document/Design.h"
#include "document/DesignRendering.h"

#include <QImage>
#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TMainForm;
}
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class TDesignDocument;
class TColorSwatch;
class TStylesPanel;
class TPresetsPanel;
class TCanvasArea;
class TCanvasView;
class TLayerFields;
class TLayerPointer;
class TLayersPanel;
class QWidget;
class TTypingCoalescer;
class TWindowStatus;
class TPicture;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    using TLabelFactory = std::function<std::unique_ptr<TEffectLabel>()>;

    // Factory makes the preview label; tests pass one that counts.
    explicit TMainForm(QWidget* Parent = nullptr, TLabelFactory Factory = {});
    ~TMainForm() override;

    Ui::TMainForm& Controls() const { return *FUi; }
    TEffectLabel& PreviewLabel() const { return *FPreviewLabel; }
    TDesignDocument& Document() const { return *FDocument; }
    // The presets gallery beside the styles (MainFormPresets.cpp).
    TPresetsPanel& Presets() const;
    // The menu bar's commands, by name ("New", "Open", "Save", "SaveAs",
    // "Export", "Quit", "Undo", "Redo", "CopyImage", "Guide", "About").
    QAction* Action(const QString& Name) const;
    QMenu* RecentMenu() const { return FRecentMenu; }
    // Where the example designs of File > Examples lie.
    static QString ExamplesFolder();

    // The document's commands. Each that would drop unsaved changes asks
    // first (MaybeSave); errors are reported and change nothing.
    void NewDesign();
    bool Save();
    bool SaveAs();
    // Puts the canvas's picture on the clipboard, with its transparency
    // when Transparent is on.
    void CopyImage();
    // The canvas at the centre, and what draws its pictures away from the
    // window's thread: on a high-density screen the design is drawn that
    // many times larger (the ratio rounded up), as sharp as the controls.
    TCanvasView& Canvas() const;
    TPreviewDrawer& Drawer() const { return *FDrawer; }
    // The layers (MainFormLayers.cpp): the list and its commands, the
    // selected layer's placement and picture, and moving it on the canvas.
    const TLayerStack& Layers() const { return FLayers; }
    TLayersPanel& LayersPanel() const { return *FLayersPanel; }
    TLayerFields& PlacementPanel() const { return *FPlacement; }
    TLayerFields& PicturePanel() const { return *FPicturePanel; }
    TLayerPointer& Pointer() const { return *FPointer; }
    TLayerDrag& LayerDrag() const { return *FDrag; }
    // Shows layer Index in the form and the panels; no step.
    void SelectLayer(int Index);
    // The list's commands, by the panel's names ("AddText", "AddPicture",
    // "Duplicate", "Delete", "Up", "Down"); each is one step.
    void LayerCommand(const QString& Name);
    // Adds a picture layer of FileName above the selected one; a file that
    // cannot be read as a picture is reported and changes nothing.
    bool AddPictureLayer(const QString& FileName);
    void SetLayerShown(int Index, bool Shown);
    // Moves the selected layer by (Dx, Dy) canvas pixels: Finished records
    // the step ("Move Layer"; Merge joins a run of nudges into one), else
    // the canvas only shows it moved.
    void MoveLayer(int Dx, int Dy, bool Finished, bool Merge = false);
    // False when the user cancels; true when there was nothing to save, the
    // changes were saved or discarded.
    bool MaybeSave();
    // Asks Save / Discard / Cancel; a message box unless replaced (tests do).
    std::function<QMessageBox::StandardButton()> AskToSave;

    // What the dialogs lead to, callable without them.
    // Shown is what the dialog showed for the design's font: when given, only
    // what differs from it is applied, so a dialog confirmed without a change
    // changes nothing (a family that is not installed shows its substitute).
    void ApplyChosenFont(const QFont& Font, const QFont* Shown = nullptr);
    void ApplySwatchColor(TColorSwatch* Swatch, TColor Color);
    // Shows the error in a message box and changes nothing when the file
    // cannot be read as a picture.
    bool LoadTexturePicture(const QString& FileName);

    // Shows an error to the user; a message box unless replaced (tests do).
    std::function<void(const QString& Message)> ReportError;

    // The design the controls hold, and showing a design in them (one refresh
    // at the end). A system colour read for the swatch of a switched-off group
    // keeps the swatch's colour: older files store the window colour there.
    TDesign DesignFromControls() const;
    // A relative texture path is taken from the folder of DesignFile. One
    // step of the undo history, named Step ("Apply Design" when empty).
    void ApplyDesign(const TDesign& Design, const QString& DesignFile = {},
                     const QString& Step = {});
    // What Save ..., Load ... and Save as Image ... do after their dialogs;
    // errors are reported and change nothing. A design saved or loaded
    // becomes the document's file and a recent design; a load is one step.
    bool SaveDesign(const QString& FileName);
    // AsCopy opens the design Untitled (File > Examples does).
    bool LoadDesign(const QString& FileName, bool AsCopy = false);
    // Returns the file name written, with its extension matched to Format.
    // Choice sets the picture's size and scale (the preview's as it is when
    // not given).
    std::optional<QString> SaveImage(const QString& FileName, int FilterIndex,
                                     const TExportChoice& Choice = {});
    // What the export dialog was last left at; tests set it.
    TExportChoice ExportChoice;
    // Shows the export dialog; false when cancelled. Replaceable (tests do).
    std::function<bool(TExportChoice& Choice)> AskExportChoice;

    // Selects the family in the font list, adding it in its place when it is
    // not installed, so the name is kept (and drawn with a substitute).
    void SelectFontName(const QString& Family);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void FormCreate();
    void FillFontList();
    void TextEditChange();
    // File > Export from Data...: the export dialog, over the window.
    void ExportFromData();
    void ShadowCheckBoxClick(QCheckBox* Sender);
    void TransparentCheckBoxClick();
    void TextColorShapeMouseDown(TColorSwatch* Swatch, Qt::MouseButton Button);
    void FontButtonClick();
    void ImageClick();
    void WebLabelClick();
    void CloseButtonClick();
    void SaveButtonClick();
    void LoadButtonClick();
    void SaveasButtonClick();
    // Loads a texture picture into the thumbnail and the label; a picture that
    // cannot be read is reported and changes nothing (MainFormTexture.cpp).
    bool ShowTexture(const QString& FileName);
    // Shows Design's texture picture, found beside DesignFile when its path
    // is relative; the one shown stays when its file is unchanged.
    void ShowDesignTexture(const TDesign& Design, const QString& DesignFile);

    // Source is the control whose change this is (the signal's sender when
    // not given); the change becomes one step of the undo history.
    void UpdatePreview(QObject* Source = nullptr);
    // Records the controls' design as one step named after the control that
    // sent the change; typing and spinning in one control merge.
    void RecordChange(QObject* Source, const TDesign& Design);
    // Shows a design in the controls without recording a step; returns what
    // the controls then hold.
    TDesign ShowDesign(const TDesign& Design, const QString& DesignFile);
    // The menu bar, its actions and their shortcuts; mnemonics and tooltips.
    void CreateCommands();
    void DescribeControls();
    void UpdateTitle();
    void FillRecentMenu();
    void OpenRecent(const QString& FileName);
    // Where a dialog opens: on Current, else in the kind's last folder (or
    // the documents folder), on Name.
    QString StartFolder(const QString& Kind, const QString& Current,
                        const QString& Name = {}) const;
    // How the canvas is drawn: its size and quality, at a scale.
    TRenderSettings PreviewSettings(int Scale) const;
    // The texture picture shown, or null.
    const TPicture* TexturePicture() const;
    // The canvas between the form and the styles (MainFormCanvas.cpp).
    void CreateCanvas();
    void CreatePresets();
    // The canvas with the layers' column beside it.
    QWidget* CreateLayers();
    // Shows the layers in the list and the selected one's panels.
    void ShowLayers();
    // Whole becomes the design, as one step named Step, with layer Select
    // selected (Moving: the selected layer moved, shown as RequestPreview shows it).
    void ApplyLayers(const TDesign& Whole, const QString& Step, int Select, int MergeId = -1,
                     bool Moving = false);
    // A panel's field By changed the selected layer.
    void LayerFieldChanged(TLayerFields* Panel, QObject* By);
    // The size the canvas shows.
    QSize CanvasSize() const;
    // Asks for Design to be drawn on the canvas, at the screen's scale
    // (Moving: the selected layer moved, shown from the parts of the move
    // begun, else drawn at the scale the zoom shows).
    void RequestPreview(const TDesign& Design, bool Moving = false);
    // Begins moving the selected layer of Whole as it stands: the rest of
    // the composition is drawn once for the moves that follow.
    void BeginMove(const TDesign& Whole);
    // Design drawn with the canvas's texture and settings at Scale.
    TPreviewDrawer::TRequest PreviewRequest(const TDesign& Design, int Scale) const;
    // Says under the canvas why it cannot be drawn; an empty text hides it.
    void ShowPreviewProblem(const QString& Problem);
    // Returns the design it wrote.
    TDesign ControlsToLabel();
    void LabelToControls();
    // Enables or disables a swatch, keeping its colour in Tag while disabled.
    static void SetSwatchEnabled(TColorSwatch* Swatch, bool Enabled);

    std::unique_ptr<Ui::TMainForm> FUi;
    bool FUpdating = false;
    std::unique_ptr<TEffectLabel> FPreviewLabel;
    TCanvasArea* FCanvas = nullptr;
    TWindowStatus* FStatus = nullptr;
    TStylesPanel* FStyles = nullptr;
    TPresetsPanel* FPresets = nullptr;
    TTypingCoalescer* FTyping = nullptr;
    bool FShowing = false;
    // The composition the window edits, and which layer the form shows.
    TLayerStack FLayers;
    TLayersPanel* FLayersPanel = nullptr;
    TLayerFields* FPlacement = nullptr;
    TLayerFields* FPicturePanel = nullptr;
    TLayerPointer* FPointer = nullptr;
    std::unique_ptr<TDesignDocument> FDocument;
    TRecentFiles FRecent;
    QMenu* FRecentMenu = nullptr;
    // The texture picture last read, and its file as it was then.
    std::unique_ptr<TPicture> FTextureRead;
    TFileStamp FTextureStamp;
    QString FImageFileName;
    int FImageFilter = 1;
    // Last, so that it stops drawing before anything else goes.
    std::unique_ptr<TPreviewDrawer> FDrawer;
    // A layer moved over the rest drawn once; it goes before the drawer.
    std::unique_ptr<TLayerDrag> FDrag;
};
