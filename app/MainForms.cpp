/*
 * Passes a design both ways between the window's controls, the preview label and the design
 * document. A change in a control ends in UpdatePreview, which reads the controls into a design,
 * gives it to the label, asks for a drawing and hands the change to RecordChange. A design that is
 * opened, applied or shown again comes in through ShowDesign, which fills the controls and returns
 * what they then hold. FUpdating makes UpdatePreview return at once while controls are being
 * filled; FShowing lets it draw but not record. FLayers joins the selected layer, which the
 * controls hold, to the rest of the composition.
 */
#include "app/MainForms.h"

#include "app/CanvasArea.h"
#include "app/ColorSwatch.h"
#include "app/DesignDocument.h"
#include "app/DisplayColor.h"
#include "app/EditKeys.h"
#include "app/FontChoice.h"
#include "app/FontListDelegate.h"
#include "app/ImageFileChoice.h"
#include "app/LiveColorPick.h"
#include "app/StylesPanel.h"
#include "app/TextLinesEdit.h"
#include "app/TypingCoalescer.h"
#include "app/WindowStatus.h"
#include "document/DesignLabel.h"
#include "document/DesignRendering.h"
#include "document/ImageExport.h"
#include "document/KeptLayers.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/pictures/Picture.h"
#include "ui_MainForms.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

// Sets a flag for the lifetime of the guard.
class TUpdatingGuard {
public:
    explicit TUpdatingGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
    // The flag is cleared, not put back to its earlier value, so a guard made inside another on
    // the same flag would end the outer one's effect early. UpdatePreview and LabelToControls
    // therefore test FUpdating before they make one.
    ~TUpdatingGuard() { FFlag = false; }
    TUpdatingGuard(const TUpdatingGuard&) = delete;
    TUpdatingGuard& operator=(const TUpdatingGuard&) = delete;

private:
    bool& FFlag;
};

} // namespace

TMainForm::TMainForm(QWidget* Parent, TLabelFactory Factory)
    : QWidget(Parent), FUi(std::make_unique<Ui::TMainForm>()) {
    FUi->setupUi(this);
    ReportError = [this](const QString& Message) {
        QMessageBox::warning(this, windowTitle(), Message);
    };
    // The label must exist before FormCreate, which takes the first font, text and effects from
    // it. An empty Factory gives a plain TEffectLabel.
    FPreviewLabel = Factory ? Factory() : std::make_unique<TEffectLabel>();
    // Runs before the connections below, so filling the form's own controls calls none of their
    // handlers; LabelToControls calls the switches' handler itself for that reason.
    FormCreate();

    Ui::TMainForm& Ui = *FUi;
    for (QWidget* Control : std::initializer_list<QWidget*>{Ui.ImagePanel, Ui.Image})
        Control->installEventFilter(this);
    // Set for all three colour groups, so the panel's background stays the same when it is
    // disabled or the window is inactive.
    QPalette White = Ui.ImagePanel->palette();
    for (QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        White.setColor(Group, QPalette::Window, Qt::white);
    Ui.ImagePanel->setPalette(White);
    // The effect switches sit on their group's top edge, as wide as their text.
    for (QCheckBox* Box : {Ui.ShadowCheckBox, Ui.GradualCheckBox, Ui.TextureCheckBox}) {
        // The boxes overlap their groups, so they are raised to be seen and clicked.
        Box->resize(Box->sizeHint());
        Box->raise();
    }
    connect(Ui.TextEdit, &QPlainTextEdit::textChanged, this, &TMainForm::TextEditChange);
    connect(Ui.FontCombox, &QComboBox::currentIndexChanged, this, &TMainForm::TextEditChange);
    for (QCheckBox* Box :
         {Ui.BoldCheckBox, Ui.ItalicCheckBox, Ui.UnderlineCheckBox, Ui.StrikeOutCheckBox,
          Ui.OutlineCheckBox, Ui.HorzMirrorCheckBox, Ui.VertMirrorCheckBox})
        connect(Box, &QCheckBox::toggled, this, &TMainForm::TextEditChange);
    for (QSpinBox* Spin : {Ui.SizeSpinEdit, Ui.AngleSpinEdit, Ui.BlurSpinEdit, Ui.NoiseSpinEdit,
                           Ui.AlphaSpinEdit, Ui.SpraySpinEdit, Ui.ShadowBlurSpinEdit,
                           Ui.ShadowAlphaSpinEdit, Ui.OffsetXSpinEdit, Ui.OffsetYSpinEdit})
        connect(Spin, &QSpinBox::valueChanged, this, &TMainForm::TextEditChange);
    for (QComboBox* List : {Ui.GradualComboBox, Ui.TextureComboBox})
        connect(List, &QComboBox::currentIndexChanged, this, &TMainForm::TextEditChange);
    // The toggled signal also fires when code sets the box, and ShowDesign counts on that to
    // enable or disable the groups. The lambda passes the box on, since one handler serves the
    // three switches.
    for (QCheckBox* Box : {Ui.ShadowCheckBox, Ui.GradualCheckBox, Ui.TextureCheckBox})
        connect(Box, &QCheckBox::toggled, this, [this, Box] { ShadowCheckBoxClick(Box); });
    connect(Ui.TransparentCheckBox, &QCheckBox::toggled, this,
            &TMainForm::TransparentCheckBoxClick);
    for (TColorSwatch* Swatch : {Ui.TextColorShape, Ui.BackgroundColorShape, Ui.ShadowColorShape,
                                 Ui.StartColorShape, Ui.EndColorShape})
        connect(Swatch, &TColorSwatch::MouseDown, this, &TMainForm::TextColorShapeMouseDown);
    connect(Ui.FontButton, &QPushButton::clicked, this, &TMainForm::FontButtonClick);
    connect(Ui.WebLabel, &QLabel::linkActivated, this, &TMainForm::WebLabelClick);
    connect(Ui.CloseButton, &QPushButton::clicked, this, &TMainForm::CloseButtonClick);
    connect(Ui.SaveButton, &QPushButton::clicked, this, &TMainForm::SaveButtonClick);
    connect(Ui.LoadButton, &QPushButton::clicked, this, &TMainForm::LoadButtonClick);
    connect(Ui.SaveasButton, &QPushButton::clicked, this, &TMainForm::SaveasButtonClick);

    // The design's own undo takes Ctrl+Z wherever the focus is: the text
    // edit's and the spin boxes' small undo give way to it.
    Ui.TextEdit->installEventFilter(this);
    // This reaches the spin boxes that exist by now, at any depth; one made later needs the filter
    // installed separately. The inner QLineEdit has an undo of its own, so it is filtered as well.
    for (QSpinBox* Spin : findChildren<QSpinBox*>()) {
        Spin->installEventFilter(this);
        if (QLineEdit* Edit = Spin->findChild<QLineEdit*>())
            Edit->installEventFilter(this);
    }

    // The document starts from what the controls hold, so they must be filled by now. Until this
    // line FDocument is null, and no change may be recorded.
    FDocument = std::make_unique<TDesignDocument>(DesignFromControls());
    // UpdatePreview returned early all through FormCreate, so it has asked for no drawing yet.
    RequestPreview(FDocument->Current());
    // No design file is needed to find the texture here: Image is read from the tooltip, where
    // ShowDesignTexture and LoadTexturePicture put absolute paths.
    FDocument->Show = [this](const TDesign& Design) { return ShowDesign(Design, {}); };
    connect(FDocument.get(), &TDesignDocument::ModifiedChanged, this, &TMainForm::UpdateTitle);
    connect(FDocument.get(), &TDesignDocument::FileNameChanged, this, &TMainForm::UpdateTitle);
    // Choice is both what the dialog starts from and its result. It is written only when the
    // dialog is accepted, so cancelling leaves the caller's value as it was.
    AskExportChoice = [this](TExportChoice& Choice) {
        TExportDialog Dialog(
            Choice, QSize(FPreviewLabel->ClientWidth(), FPreviewLabel->ClientHeight()), this);
        if (Dialog.exec() != QDialog::Accepted)
            return false;
        Choice = Dialog.Choice();
        return true;
    };
    AskToSave = [this] {
        return QMessageBox::warning(
            this, tr("Tessavane"),
            tr("The design \"%1\" has changes that are not saved.\nDo you want to save them?")
                .arg(FDocument->DisplayName()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    };
    CreateCommands();
    DescribeControls();
    UpdateTitle();
    setAcceptDrops(true);

    resize(sizeHint());
}

// Defined here, where ui_MainForms.h makes Ui::TMainForm complete: the unique_ptr that holds it
// needs the whole type to delete it.
TMainForm::~TMainForm() = default;

void TMainForm::FillFontList() {
    FUi->FontCombox->setItemDelegate(new TFontListDelegate(FUi->FontCombox));
    FUi->FontCombox->addItems(ListedFontFamilies());
}

// Finds the family whatever its case and takes the list's spelling: "arial" selects "Arial", and
// the design read back says "Arial". A family that is not listed is added, because
// DesignFromControls reads the font from the list and would otherwise lose the design's own.
void TMainForm::SelectFontName(const QString& Family) {
    QComboBox& List = *FUi->FontCombox;
    for (int I = 0; I < List.count(); ++I)
        if (QString::compare(List.itemText(I), Family, Qt::CaseInsensitive) == 0) {
            List.setCurrentIndex(I);
            return;
        }
    // An empty name selects nothing, so the design read back has an empty font name too, not some
    // listed family.
    if (Family.isEmpty()) {
        List.setCurrentIndex(-1);
        return;
    }
    // Stops at the first entry that does not sort before Family: with "Arial" and "Times" listed,
    // "Georgia" goes in at 1. The order holds only if the list was already sorted without regard
    // to case. The new entry stays, so a later call finds it above and adds no second one.
    int At = 0;
    while (At < List.count() &&
           QString::compare(List.itemText(At), Family, Qt::CaseInsensitive) < 0)
        ++At;
    List.insertItem(At, Family);
    List.setCurrentIndex(At);
}

void TMainForm::FormCreate() {
    FillFontList();
    {
        const TUpdatingGuard Updating(FUpdating);
        FStyles = new TStylesPanel(this);
        FUi->StylesAreaLayout->addWidget(FStyles);
        CreateCanvas();
        // The panel names the control that changed, as sender() here would give the panel itself.
        connect(FStyles, &TStylesPanel::Changed, this, [this](QObject* By) { UpdatePreview(By); });
        for (TColorSwatch* Swatch : FStyles->Swatches())
            connect(Swatch, &TColorSwatch::MouseDown, this, &TMainForm::TextColorShapeMouseDown);

        TEffectLabel& Label = *FPreviewLabel;
        SetUpPreviewLabel(Label);
        SelectFontName(QString::fromStdU16String(Label.Font().Name()));
        FUi->SizeSpinEdit->setValue(Label.Font().Size());
        FUi->TextEdit->setText(QString::fromStdU16String(Label.Caption()));
        // LabelToControls sets neither of these two colours, so they get their first values here.
        FUi->TextColorShape->SetColor(clBlack);
        FUi->BackgroundColorShape->SetColor(clWhite);
    }
    // Must stay outside the block above: LabelToControls does nothing while FUpdating is set, and
    // sets it itself.
    LabelToControls();
}

// Only the text edit's own changes are put off, and only while FTyping reports typing; other
// controls update at once. FTyping may still be null. The test on sender() works because this runs
// as a slot.
void TMainForm::TextEditChange() {
    if (FTyping != nullptr && FTyping->Typing() && sender() == FUi->TextEdit)
        FTyping->Later();
    else
        UpdatePreview();
}

void TMainForm::UpdatePreview(QObject* Source) {
    if (FUpdating)
        return;
    // The source tells RecordChange which control the change came from. Callers that change
    // controls under a guard, or after a dialog, pass it themselves, since sender() is right only
    // while that control's own signal is being handled.
    if (Source == nullptr)
        Source = sender();
    // Held to the end of the method, so a control's signal raised by the work below cannot start a
    // second update inside this one.
    const TUpdatingGuard Updating(FUpdating);
    TEffectLabel& Label = *FPreviewLabel;
    TDesign Design;
    {
        // The label takes many properties in a row, so its refresh is locked meanwhile. The
        // destructor of TUnlock releases the lock even if ControlsToLabel throws, and the block
        // ends before the drawing is asked for.
        Label.LockRefresh();
        struct TUnlock {
            TEffectLabel& Label;
            ~TUnlock() { Label.UnlockRefresh(); }
        } Unlock{Label};
        Design = ControlsToLabel();
    }
    // Drawn away from this thread: the next change need not wait for it.
    RequestPreview(Design);
    // FShowing is set by ShowDesign, whose callers see to the history, and by a colour pick still
    // under way, which is recorded once at its end.
    if (!FShowing)
        RecordChange(Source, Design);
}

TDesign TMainForm::ControlsToLabel() {
    // The design the controls hold goes in as the renderer's does, so both
    // show the same pixels.
    TDesign Design = DesignFromControls();
    DesignToLabel(Design, *FPreviewLabel);
    FPreviewLabel->Effect().SetQuality(QualityOf(Design));
    return Design;
}

// Brings the label's effects to the controls; text, font, size and the two plain colours are
// FormCreate's part. Without the guard, the first ShadowCheckBoxClick or connected signal would
// run UpdatePreview and write half-filled controls back to the label.
void TMainForm::LabelToControls() {
    if (FUpdating)
        return;
    {
        const TUpdatingGuard Updating(FUpdating);
        Ui::TMainForm& Ui = *FUi;
        const TTextEffect& Effect = FPreviewLabel->Effect().FontEffect();
        Ui.ShadowCheckBox->setChecked(Effect.Shadow().Enabled());
        Ui.ShadowBlurSpinEdit->setValue(Effect.Shadow().Blur());
        Ui.ShadowColorShape->SetColor(Effect.Shadow().Color());
        Ui.ShadowAlphaSpinEdit->setValue(Effect.Shadow().Alpha());
        Ui.OffsetXSpinEdit->setValue(Effect.Shadow().OffsetX());
        Ui.OffsetYSpinEdit->setValue(Effect.Shadow().OffsetY());
        Ui.GradualCheckBox->setChecked(Effect.Gradual().Enabled());
        Ui.StartColorShape->SetColor(Effect.Gradual().StartColor());
        Ui.EndColorShape->SetColor(Effect.Gradual().EndColor());
        // A style with no entry gives a negative index, and the list then keeps its present
        // choice.
        if (const int Index = GradualIndexOf(Effect.Gradual().Style()); Index >= 0)
            Ui.GradualComboBox->setCurrentIndex(Index);
        Ui.TextureCheckBox->setChecked(Effect.Texture().Enabled());
        Ui.TextureComboBox->setCurrentIndex(TextureIndexOf(Effect.Texture().Mode()));
        Ui.BlurSpinEdit->setValue(Effect.Blur());
        Ui.AlphaSpinEdit->setValue(Effect.Alpha());
        Ui.AngleSpinEdit->setValue(Effect.Angle());
        Ui.NoiseSpinEdit->setValue(Effect.Noise());
        Ui.SpraySpinEdit->setValue(Effect.Spray());
        Ui.OutlineCheckBox->setChecked(Effect.Outline());
        Ui.HorzMirrorCheckBox->setChecked(Effect.HorzMirror());
        Ui.VertMirrorCheckBox->setChecked(Effect.VertMirror());
        // Called by hand because toggled fires only on a change, while the groups must match their
        // boxes in any case. It comes after the colours: switching a swatch off stores the colour
        // it has at that moment.
        ShadowCheckBoxClick(Ui.ShadowCheckBox);
        ShadowCheckBoxClick(Ui.GradualCheckBox);
        ShadowCheckBoxClick(Ui.TextureCheckBox);
    }
}

// A swatch switched off shows the button face and keeps its colour in Tag. If red is switched off
// twice, the first call stores red and the second returns early; going on, it would store the
// button face and red would be lost.
void TMainForm::SetSwatchEnabled(TColorSwatch* Swatch, bool Enabled) {
    // Only a real switch stores or restores, so a repeated call keeps Tag.
    if (Enabled == Swatch->isEnabled())
        return;
    if (Enabled) {
        Swatch->SetColor(Swatch->Tag);
    } else {
        Swatch->Tag = Swatch->Color();
        Swatch->SetColor(clBtnFace);
    }
    Swatch->setEnabled(Enabled);
}

// Enables or disables the group that belongs to the switch. It also runs while controls are being
// filled, and then the UpdatePreview at its end returns at once.
void TMainForm::ShadowCheckBoxClick(QCheckBox* Sender) {
    Ui::TMainForm& Ui = *FUi;
    QWidget* Group = nullptr;
    if (Sender == Ui.ShadowCheckBox)
        Group = Ui.ShadowGroupBox;
    else if (Sender == Ui.GradualCheckBox)
        Group = Ui.GradualGroupBox;
    else if (Sender == Ui.TextureCheckBox)
        Group = Ui.TextureGroupBox;

    const bool Checked = Sender->isChecked();
    // The tooltip holds the picture's path and DesignFromControls reads it as Image, so switching
    // the texture off also takes the path out of the design. FTextureRead is left alone: showing
    // the earlier design again takes the picture from there if the file is unchanged.
    if (Sender == Ui.TextureCheckBox && !Checked) {
        FPreviewLabel->Effect().FontEffect().Texture().Picture().Assign(nullptr);
        Ui.Image->clear();
        Ui.Image->setToolTip(QString());
    }
    // Direct children are enough, as a widget inside a control follows its parent. The switch
    // itself must not be a child of the group, or unchecking it would disable it. Swatches go
    // through SetSwatchEnabled so that their colours are kept.
    if (Group != nullptr)
        for (QWidget* Control : Group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* Swatch = qobject_cast<TColorSwatch*>(Control))
                SetSwatchEnabled(Swatch, Checked);
            else
                Control->setEnabled(Checked);
        }
    UpdatePreview();
}

void TMainForm::TransparentCheckBoxClick() {
    Ui::TMainForm& Ui = *FUi;
    const bool Transparent = Ui.TransparentCheckBox->isChecked();
    Ui.BackgroundColorLabel->setEnabled(!Transparent);
    SetSwatchEnabled(Ui.BackgroundColorShape, !Transparent);
    UpdatePreview();
}

// A disabled swatch is passed over because it shows the button face, not its own colour, and that
// would become the starting colour.
void TMainForm::TextColorShapeMouseDown(TColorSwatch* Swatch, Qt::MouseButton Button) {
    if (Swatch == nullptr || Button != Qt::LeftButton || !Swatch->isEnabled())
        return;
    // Each colour shows as it is picked; the pick is one step when it ends.
    const TColor Before = Swatch->Color();
    // With FShowing set for the length of one call, the colour is drawn but not recorded. The
    // rollback restores the earlier value rather than clearing it.
    const auto Silently = [this, Swatch](TColor Color) {
        const QScopedValueRollback<bool> Live(FShowing, true);
        ApplySwatchColor(Swatch, Color);
    };
    const auto Chosen =
        PickColorLive(this, FCanvas, ToDisplayColor(Before),
                      [&](const QColor& Color) { Silently(FromDisplayColor(Color)); });
    // Accepting applies the colour once more without FShowing, which makes the one recorded
    // change: trying red and green, then accepting blue, records blue only. Cancelling puts the
    // first colour back silently, so nothing is recorded.
    if (Chosen)
        ApplySwatchColor(Swatch, FromDisplayColor(*Chosen));
    else
        Silently(Before);
}

void TMainForm::ApplySwatchColor(TColorSwatch* Swatch, TColor Color) {
    Swatch->SetColor(Color);
    UpdatePreview(Swatch);
}

void TMainForm::FontButtonClick() {
    const Ui::TMainForm& Ui = *FUi;
    QFont Initial(InstalledFamily(Ui.FontCombox->currentText()));
    // QFont needs a point size above zero.
    Initial.setPointSize(std::max(1, Ui.SizeSpinEdit->value()));
    Initial.setBold(Ui.BoldCheckBox->isChecked());
    Initial.setItalic(Ui.ItalicCheckBox->isChecked());
    Initial.setUnderline(Ui.UnderlineCheckBox->isChecked());
    Initial.setStrikeOut(Ui.StrikeOutCheckBox->isChecked());
    QFontDialog Dialog(Initial, this);
    // What the dialog shows for the design's font: for a family that is not
    // installed, its substitute. Only what the user changes from this applies.
    const QFont Shown = Dialog.currentFont();
    if (Dialog.exec() == QDialog::Accepted)
        ApplyChosenFont(Dialog.selectedFont(), &Shown);
}

// With Shown null, the whole of Font is applied; otherwise only what differs from Shown. Suppose
// the design's family is missing and the dialog shows a substitute: if the user only turns on
// bold, the family is equal on both sides and the design keeps its own name.
void TMainForm::ApplyChosenFont(const QFont& Font, const QFont* Shown) {
    {
        const TUpdatingGuard Updating(FUpdating);
        Ui::TMainForm& Ui = *FUi;
        // A font sized in pixels reports a point size of -1, so its points are worked out: at 96
        // pixels per inch, 32 pixels give 32 * 72 / 96 = 24 points.
        const auto Points = [](const QFont& Of) {
            return Of.pointSize() > 0
                       ? Of.pointSize()
                       : int(std::lround(Of.pixelSize() * 72.0 / TFont::PixelsPerInch));
        };
        // When Shown is null the second argument is not looked at; the values given for that case
        // below only avoid reading through the null pointer.
        const auto Changed = [Shown](auto Value, auto Was) {
            return Shown == nullptr || Value != Was;
        };
        if (Changed(Font.family(), Shown ? Shown->family() : QString()))
            SelectFontName(Font.family());
        if (Changed(Points(Font), Shown ? Points(*Shown) : 0))
            Ui.SizeSpinEdit->setValue(std::clamp(Points(Font), 1, 200));
        if (Changed(Font.bold(), Shown && Shown->bold()))
            Ui.BoldCheckBox->setChecked(Font.bold());
        if (Changed(Font.italic(), Shown && Shown->italic()))
            Ui.ItalicCheckBox->setChecked(Font.italic());
        if (Changed(Font.underline(), Shown && Shown->underline()))
            Ui.UnderlineCheckBox->setChecked(Font.underline());
        if (Changed(Font.strikeOut(), Shown && Shown->strikeOut()))
            Ui.StrikeOutCheckBox->setChecked(Font.strikeOut());
    }
    if (const QString Unkept = UnkeptFontStyle(Font); !Unkept.isEmpty())
        FStatus->Say(tr("%1 is not kept: a design holds bold and italic only").arg(Unkept));
    // The fields were set with FUpdating on, so the font arrives as one update, with the button as
    // its source, not one for each field.
    UpdatePreview(FUi->FontButton);
}

void TMainForm::ImageClick() {
    const QString FileName = QFileDialog::getOpenFileName(
        this, tr("Open Picture"), StartFolder(QStringLiteral("picture"), FUi->Image->toolTip()),
        tr("All pictures (*.bmp *.ico *.png *.gif *.jpg *.jpeg *.svg);;"
           "Bitmaps (*.bmp);;Icons (*.ico);;Portable Network Graphics (*.png);;"
           "GIF Image (*.gif);;JPEG Image File (*.jpg *.jpeg);;"
           "Scalable Vector Graphics (*.svg);;All files (*)"));
    if (FileName.isEmpty())
        return;
    // Stored before the picture is read, so the folder is remembered even if reading fails.
    FRecent.SetLastFolder(QStringLiteral("picture"), QFileInfo(FileName).absolutePath());
    LoadTexturePicture(FileName);
}

// ShowTexture changes nothing when it fails, so the old picture and its path stay in use. On
// success the path must be in the tooltip before UpdatePreview, which reads the design's Image
// from there.
bool TMainForm::LoadTexturePicture(const QString& FileName) {
    if (!ShowTexture(FileName))
        return false;
    FUi->Image->setToolTip(QFileInfo(FileName).absoluteFilePath());
    UpdatePreview(FUi->Image);
    return true;
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
    const bool Picture = Watched == FUi->ImagePanel || Watched == FUi->Image;
    if (Picture && Event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        ImageClick();
        return true;
    }
    // Space, Return and Enter do what a click does, so the picture can be chosen from the
    // keyboard. Returning true ends the key's handling here.
    if (Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Picture && (Key == Qt::Key_Space || Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
            ImageClick();
            return true;
        }
    }
    // Left unclaimed by the edits, the undo and redo keys reach the window's
    // Undo and Redo.
    if (Event->type() == QEvent::ShortcutOverride) {
        // Qt first offers a shortcut's key to the focused widget as a ShortcutOverride, and an
        // edit that accepts it gets the key for its own undo. Returning true keeps the edit from
        // seeing the offer.
        if (IsUndoOrRedoKey(*static_cast<QKeyEvent*>(Event))) {
            Event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TMainForm::CloseButtonClick() {
    close();
}

// --- Settings file and image export -------------------------------------------

namespace {

const QString DesignFilter = QStringLiteral("TVN files (*.tvn)");
// The order matters: SaveImage passes the filter's place, counted from 1, to ChooseImageFile, so
// an entry moved or added here must be matched there.
const QStringList ImageFilters = {
    QStringLiteral("Portable Network Graphics (*.png)"), QStringLiteral("GIF Image (*.gif)"),
    QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("Bitmaps (*.bmp)"),
    QStringLiteral("WebP Image (*.webp)")};

} // namespace

// Reads the selected layer from the controls, then has FLayers merge it into the composition, so
// the result is the whole design. It changes nothing in the window, and saving, exporting and
// recording all start from it.
TDesign TMainForm::DesignFromControls() const {
    const Ui::TMainForm& Ui = *FUi;
    TDesign Design;
    Design.Text = Ui.TextEdit->text().toStdU16String();
    Design.Font = Ui.FontCombox->currentText().toStdU16String();
    Design.Size = Ui.SizeSpinEdit->value();
    Design.Bold = Ui.BoldCheckBox->isChecked();
    Design.Italic = Ui.ItalicCheckBox->isChecked();
    Design.Outline = Ui.OutlineCheckBox->isChecked();
    Design.StrikeOut = Ui.StrikeOutCheckBox->isChecked();
    Design.Underline = Ui.UnderlineCheckBox->isChecked();
    Design.HorzMirror = Ui.HorzMirrorCheckBox->isChecked();
    Design.VertMirror = Ui.VertMirrorCheckBox->isChecked();
    Design.Texture = Ui.TextureCheckBox->isChecked();
    Design.Image = Ui.Image->toolTip().toStdU16String();
    Design.Style = Ui.TextureComboBox->currentIndex();
    // The kept colour is read, not the one in sight, because a swatch that is switched off shows
    // the button face.
    Design.TextColor = Ui.TextColorShape->KeptColor();
    Design.BackgroundColor = Ui.BackgroundColorShape->KeptColor();
    Design.Transparent = Ui.TransparentCheckBox->isChecked();
    Design.Gradual = Ui.GradualCheckBox->isChecked();
    Design.StartColor = Ui.StartColorShape->KeptColor();
    Design.EndColor = Ui.EndColorShape->KeptColor();
    Design.Layout = Ui.GradualComboBox->currentIndex();
    Design.Shadow = Ui.ShadowCheckBox->isChecked();
    Design.ShadowColor = Ui.ShadowColorShape->KeptColor();
    Design.ShadowBlur = Ui.ShadowBlurSpinEdit->value();
    Design.ShadowAlpha = Ui.ShadowAlphaSpinEdit->value();
    Design.OffsetX = Ui.OffsetXSpinEdit->value();
    Design.OffsetY = Ui.OffsetYSpinEdit->value();
    Design.Blur = Ui.BlurSpinEdit->value();
    Design.Alpha = Ui.AlphaSpinEdit->value();
    Design.Angle = Ui.AngleSpinEdit->value();
    Design.Noise = Ui.NoiseSpinEdit->value();
    Design.Spray = Ui.SpraySpinEdit->value();
    // Must come before Merged, so that the styles panel's values are in the layer when it joins
    // the composition.
    FStyles->Store(Design);
    return FLayers.Merged(Design);
}

// Records what ShowDesign returns, not the design passed in. Controls may alter a value, as a spin
// box limits a number to its range, and the history should match what the next reading of the
// controls gives.
void TMainForm::ApplyDesign(const TDesign& Design, const QString& File, const QString& Step) {
    FDocument->Record(ShowDesign(Design, File), Step.isEmpty() ? tr("Apply Design") : Step);
}

TDesign TMainForm::ShowDesign(const TDesign& Whole, const QString& DesignFile) {
    if (FDocument->Settle) // what was typed is a step of its own, before this one
        FDocument->Settle();
    // Set only after Settle, because UpdatePreview records nothing while FShowing is on.
    const TUpdatingGuard Showing(FShowing);
    // FLayers takes in the whole composition before anything is read back: DesignFromControls
    // merges the controls' layer into whatever FLayers holds.
    const TDesign Design = FLayers.Hold(Whole); // the selected layer's look
    {
        // Without this, each control set below would draw and update the label with a mixture of
        // the old design and the new one.
        const TUpdatingGuard Updating(FUpdating);
        Ui::TMainForm& Ui = *FUi;
        Ui.TextEdit->setText(QString::fromStdU16String(Design.Text));
        SelectFontName(QString::fromStdU16String(Design.Font));
        Ui.SizeSpinEdit->setValue(Design.Size);
        Ui.BoldCheckBox->setChecked(Design.Bold);
        Ui.ItalicCheckBox->setChecked(Design.Italic);
        Ui.OutlineCheckBox->setChecked(Design.Outline);
        Ui.StrikeOutCheckBox->setChecked(Design.StrikeOut);
        Ui.UnderlineCheckBox->setChecked(Design.Underline);
        Ui.HorzMirrorCheckBox->setChecked(Design.HorzMirror);
        Ui.VertMirrorCheckBox->setChecked(Design.VertMirror);

        // The switches first: their handlers enable the groups and keep the
        // swatch colours; the colours then go where each swatch keeps its own.
        Ui.TextureCheckBox->setChecked(Design.Texture);
        Ui.TransparentCheckBox->setChecked(Design.Transparent);
        Ui.ShadowCheckBox->setChecked(Design.Shadow);
        Ui.GradualCheckBox->setChecked(Design.Gradual);
        // A negative colour is passed over only where its switch is off: with the shadow off, -1
        // leaves the swatch the colour it kept, while 255 is stored. With the shadow on, either is
        // stored.
        const auto Keep = [](TColorSwatch* Swatch, TColor Color, bool SwitchedOff) {
            if (!(SwitchedOff && Color < 0))
                Swatch->SetKeptColor(Color);
        };
        Ui.TextColorShape->SetKeptColor(Design.TextColor);
        Keep(Ui.BackgroundColorShape, Design.BackgroundColor, Design.Transparent);
        Keep(Ui.ShadowColorShape, Design.ShadowColor, !Design.Shadow);
        Keep(Ui.StartColorShape, Design.StartColor, !Design.Gradual);
        Keep(Ui.EndColorShape, Design.EndColor, !Design.Gradual);

        Ui.TextureComboBox->setCurrentIndex(Design.Style);
        Ui.GradualComboBox->setCurrentIndex(Design.Layout);
        Ui.ShadowBlurSpinEdit->setValue(Design.ShadowBlur);
        Ui.ShadowAlphaSpinEdit->setValue(Design.ShadowAlpha);
        Ui.OffsetXSpinEdit->setValue(Design.OffsetX);
        Ui.OffsetYSpinEdit->setValue(Design.OffsetY);
        Ui.BlurSpinEdit->setValue(Design.Blur);
        Ui.AlphaSpinEdit->setValue(Design.Alpha);
        Ui.AngleSpinEdit->setValue(Design.Angle);
        Ui.NoiseSpinEdit->setValue(Design.Noise);
        Ui.SpraySpinEdit->setValue(Design.Spray);
        FStyles->Show(Design);

        // Must follow the texture switch, whose handler clears the picture and the path when it
        // goes off. Done earlier, a design with its texture off would lose the path it names.
        ShowDesignTexture(Design, DesignFile);
        ShowLayers();
    }
    // FUpdating is off again but FShowing is still on, so the finished design is drawn once and
    // not recorded.
    UpdatePreview();
    return DesignFromControls();
}

bool TMainForm::SaveDesign(const QString& FileName) {
    try {
        TDesign Design = DesignFromControls();
        // Only this local copy gets the paths as the file is to hold them; the controls keep
        // theirs.
        StorePicturePaths(Design, FileName.toStdU16String());
        Design.Save(FileName.toStdU16String());
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return false;
    }
    // Reached only when Save has not thrown, so a failed save leaves the document's name and its
    // unsaved state alone.
    FDocument->MarkSaved(QFileInfo(FileName).absoluteFilePath());
    FRecent.AddDesign(FileName);
    return true;
}

bool TMainForm::LoadDesign(const QString& FileName, bool AsCopy) {
    TDesign Design;
    // Only the first note is shown, with a count of the others: three notes give the first and
    // "(and 2 more)".
    std::vector<TDesignNote> Notes;
    try {
        // Reading and resolving work on a local design, so a file that fails leaves the window and
        // the document as they were.
        Design = TDesign::Load(FileName.toStdU16String(), &Notes);
        ResolveKeptPictures(Design, FileName.toStdU16String());
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return false;
    }
    // What reading mended, once, as the file opens; the renderer lists it all.
    if (!Notes.empty())
        FStatus->Say(
            tr("%1, line %2: %3%4")
                .arg(QFileInfo(FileName).fileName())
                .arg(Notes[0].Line)
                .arg(QString::fromStdString(Notes[0].Text))
                .arg(Notes.size() > 1 ? tr(" (and %1 more)").arg(Notes.size() - 1) : QString()));
    // A copy is Untitled, so that Save asks for a name and never writes over
    // the original (an installed example); its texture is found where it lies.
    const QString Path = QFileInfo(FileName).absoluteFilePath();
    FDocument->Replace(ShowDesign(Design, Path), tr("Open %1").arg(QFileInfo(Path).fileName()),
                       AsCopy ? QString() : Path);
    if (!AsCopy)
        FRecent.AddDesign(Path);
    return true;
}

// Returns the name really written, which ChooseImageFile may have made different from FileName, or
// nullopt once the error has been reported.
std::optional<QString> TMainForm::SaveImage(const QString& FileName, int FilterIndex,
                                            const TExportChoice& Choice) {
    const auto [Format, Name] = ChooseImageFile(FileName, FilterIndex);
    // Both are needed: a design with a transparent background and a format that can keep alpha.
    const bool Alpha = FUi->TransparentCheckBox->isChecked() && KeepsAlpha(Format);
    try {
        // As the canvas is drawn, from the start of the random sequence.
        TPreviewDrawer::TRequest Request = PreviewRequest(DesignFromControls(), Choice.Scale);
        // Width and Height count only for a custom size and Margin only for a fitted one;
        // otherwise the request keeps the size PreviewRequest gave it.
        if (Choice.Sizing == TExportChoice::esCustom) {
            Request.Settings.Width = Choice.Width;
            Request.Settings.Height = Choice.Height;
        } else if (Choice.Sizing == TExportChoice::esFit) {
            Request.Settings.FitMargin = Choice.Margin;
        }
        TExportPicture Drawn;
        TPreviewDrawer::DrawPicture(Request, Alpha, Drawn);
        ExportImage(Drawn, Name, Format);
    } catch (const Exception& Error) {
        ReportError(QString::fromStdString(Error.Message()));
        return std::nullopt;
    }
    return QString::fromStdU16String(Name);
}

void TMainForm::SaveButtonClick() {
    SaveAs();
}

void TMainForm::LoadButtonClick() {
    if (!MaybeSave())
        return;
    QFileDialog Dialog(this, tr("Load Design"),
                       StartFolder(QStringLiteral("design"), FDocument->FileName()), DesignFilter);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setDefaultSuffix(QStringLiteral("tvn"));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    const QString FileName = Dialog.selectedFiles().constFirst();
    // Remembered before loading, so it holds even if the design cannot be read.
    FRecent.SetLastFolder(QStringLiteral("design"), QFileInfo(FileName).absolutePath());
    LoadDesign(FileName);
}

void TMainForm::SaveasButtonClick() {
    TExportChoice Choice = ExportChoice;
    if (!AskExportChoice(Choice))
        return;
    // Kept as soon as the first dialog is accepted, so the next export starts from it even if the
    // file dialog is cancelled.
    ExportChoice = Choice;
    const TImageStart Start =
        ImageStart(FDocument->FileName(), FImageFileName, FDocument->DisplayName(), FImageFilter);
    QFileDialog Dialog(this, tr("Save as Image"),
                       StartFolder(QStringLiteral("export"), Start.Current, Start.Name),
                       ImageFilters.join(QStringLiteral(";;")));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    // FImageFilter counts from 1 and the list from 0: WebP, at index 4, is kept as 5 and found
    // again by 5 - 1. With a number outside the list, value() gives an empty string instead of
    // failing.
    Dialog.selectNameFilter(ImageFilters.value(FImageFilter - 1));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    FImageFilter = int(ImageFilters.indexOf(Dialog.selectedNameFilter())) + 1;
    if (const auto Written = SaveImage(Dialog.selectedFiles().constFirst(), FImageFilter, Choice)) {
        // The name and folder are kept only after a successful export, and come from the name
        // written, not the one picked.
        FImageFileName = *Written;
        FRecent.SetLastFolder(QStringLiteral("export"), QFileInfo(*Written).absolutePath());
    }
}
