// TMainForm: the main window. Its controls hold the settings; every change
// copies all of them into the preview label under its refresh lock and asks
// for one rebuild.
#pragma once

#include "controls/EffectLabel.h"
#include "document/Design.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TMainForm;
}
class QCheckBox;
class QLabel;
class TColorSwatch;
class TLabelHost;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    using TLabelFactory = std::function<std::unique_ptr<TEffectLabel>()>;

    // Factory makes the preview label; tests pass one that counts.
    explicit TMainForm(QWidget* Parent = nullptr, TLabelFactory Factory = {});
    ~TMainForm() override;

    Ui::TMainForm& Controls() const { return *FUi; }
    TEffectLabel& PreviewLabel() const { return *FPreviewLabel; }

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
    // A relative texture path is taken from the folder of DesignFile.
    void ApplyDesign(const TDesign& Design, const QString& DesignFile = {});
    // What Save ..., Load ... and Save as Image ... do after their dialogs;
    // errors are reported and change nothing.
    bool SaveDesign(const QString& FileName);
    bool LoadDesign(const QString& FileName);
    // Returns the file name written, with its extension matched to Format.
    std::optional<QString> SaveImage(const QString& FileName, int FilterIndex);

    // Selects the family in the font list, adding it in its place when it is
    // not installed, so the name is kept (and drawn with a substitute).
    void SelectFontName(const QString& Family);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FillFontList();
    void TextEditChange();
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
    // cannot be read is reported and changes nothing.
    bool ShowTexture(const QString& FileName);

    void UpdatePreview();
    // Says under the preview why it cannot be drawn; an empty text hides it.
    void ShowPreviewProblem(const QString& Problem);
    void ControlsToLabel();
    void LabelToControls();
    // Enables or disables a swatch, keeping its colour in Tag while disabled.
    static void SetSwatchEnabled(TColorSwatch* Swatch, bool Enabled);

    std::unique_ptr<Ui::TMainForm> FUi;
    bool FUpdating = false;
    std::unique_ptr<TEffectLabel> FPreviewLabel;
    TLabelHost* FHost = nullptr;
    QLabel* FPreviewProblem = nullptr;
    QString FDesignFileName;
    QString FImageFileName;
    int FImageFilter = 1;
};
