/*
 * Turns an export choice into widgets and the widgets back into a choice. The constructor lays out
 * the controls, fills them from the given choice and only then connects them, ending with one call
 * of Update. From there a change of sizing, number or scale runs Update, which reads the state
 * back through Choice and PictureSize to set what is enabled and the size shown. The widgets hold
 * the state; apart from the preview's size no value is kept beside them.
 */
#include "app/ExportDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TExportDialog::TExportDialog(const TExportChoice& Choice, QSize PreviewSize, QWidget* Parent)
    : QDialog(Parent), FPreviewSize(PreviewSize) {
    setWindowTitle(tr("Export Image"));
    auto* Size = new QGroupBox(tr("Size"), this);
    FPreview = new QRadioButton(
        tr("The &preview's size (%1 \u00d7 %2)").arg(PreviewSize.width()).arg(PreviewSize.height()),
        Size);
    FCustom = new QRadioButton(tr("&Width and height:"), Size);
    FFit = new QRadioButton(tr("&Fit to the text, with a margin of:"), Size);
    FPreview->setObjectName(QStringLiteral("PreviewSize"));
    FCustom->setObjectName(QStringLiteral("CustomSize"));
    FFit->setObjectName(QStringLiteral("FitToText"));
    auto* Group = new QButtonGroup(this);
    for (QRadioButton* Button : {FPreview, FCustom, FFit})
        Group->addButton(Button);
    FWidth = new QSpinBox(Size);
    FHeight = new QSpinBox(Size);
    for (QSpinBox* Spin : {FWidth, FHeight}) {
        // Set before the values go in: a spin box cuts a value to its range, and the default upper
        // end of 99 would turn a width of 592 into 99.
        Spin->setRange(1, 8192);
        Spin->setSuffix(tr(" px"));
    }
    FWidth->setObjectName(QStringLiteral("WidthSpin"));
    FHeight->setObjectName(QStringLiteral("HeightSpin"));
    FMargin = new QSpinBox(Size);
    FMargin->setObjectName(QStringLiteral("MarginSpin"));
    FMargin->setRange(0, 1000);
    FMargin->setSuffix(tr(" px"));
    FMargin->setToolTip(tr("Room around the text and its shadow on each side"));

    auto* Grid = new QGridLayout(Size);
    Grid->addWidget(FPreview, 0, 0, 1, 4);
    Grid->addWidget(FCustom, 1, 0);
    Grid->addWidget(FWidth, 1, 1);
    Grid->addWidget(new QLabel(QStringLiteral("\u00d7"), Size), 1, 2);
    Grid->addWidget(FHeight, 1, 3);
    Grid->addWidget(FFit, 2, 0);
    Grid->addWidget(FMargin, 2, 1);

    FScale = new QComboBox(this);
    FScale->setObjectName(QStringLiteral("ScaleCombo"));
    // The factor is stored as item data, so Choice reads the number itself and not the label;
    // entry 0 holds 1 and entry 3 holds 4.
    for (int Factor = 1; Factor <= 4; ++Factor)
        FScale->addItem(QStringLiteral("%1\u00d7").arg(Factor), Factor);
    FScale->setToolTip(tr("Draws the same design this many times larger: a sharper picture that "
                          "looks like the 1\u00d7 one enlarged"));
    auto* ScaleRow = new QFormLayout;
    ScaleRow->addRow(tr("&Scale:"), FScale);
    FResult = new QLabel(this);
    FResult->setObjectName(QStringLiteral("ResultSize"));

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Size);
    Layout->addLayout(ScaleRow);
    Layout->addWidget(FResult);
    Layout->addWidget(Buttons);

    // No control is connected to Update yet, so filling them does not run it for each value.
    FWidth->setValue(Choice.Width);
    FHeight->setValue(Choice.Height);
    FMargin->setValue(Choice.Margin);
    // Scales outside 1 to 4 are brought to the nearest end, then shifted to an index: 3 selects
    // entry 2, while 0 and 9 select entries 0 and 3.
    FScale->setCurrentIndex(std::clamp(Choice.Scale, 1, 4) - 1);
    (Choice.Sizing == TExportChoice::esCustom ? FCustom
     : Choice.Sizing == TExportChoice::esFit  ? FFit
                                              : FPreview)
        ->setChecked(true);
    // Changing the sizing toggles two buttons, the old one off and the new one on, so Update runs
    // twice; it reads the state afresh, and the last run settles it.
    for (QRadioButton* Button : {FPreview, FCustom, FFit})
        connect(Button, &QRadioButton::toggled, this, &TExportDialog::Update);
    for (QSpinBox* Spin : {FWidth, FHeight, FMargin})
        connect(Spin, &QSpinBox::valueChanged, this, &TExportDialog::Update);
    connect(FScale, &QComboBox::currentIndexChanged, this, &TExportDialog::Update);
    Update();
}

TExportChoice TExportDialog::Choice() const {
    TExportChoice Choice;
    Choice.Sizing = FCustom->isChecked() ? TExportChoice::esCustom
                    : FFit->isChecked()  ? TExportChoice::esFit
                                         : TExportChoice::esPreview;
    // The numbers are read whichever sizing is chosen, so disabled fields still come back with the
    // values they hold.
    Choice.Width = FWidth->value();
    Choice.Height = FHeight->value();
    Choice.Margin = FMargin->value();
    Choice.Scale = FScale->currentData().toInt();
    return Choice;
}

std::optional<QSize> TExportDialog::PictureSize() const {
    const TExportChoice Chosen = Choice();
    switch (Chosen.Sizing) {
    case TExportChoice::esPreview:
        // Both sides are multiplied: 592 by 163 at scale 2 gives 1184 by 326.
        return FPreviewSize * Chosen.Scale;
    case TExportChoice::esCustom:
        return QSize(Chosen.Width, Chosen.Height) * Chosen.Scale;
    case TExportChoice::esFit:
        break;
    }
    return std::nullopt;
}

void TExportDialog::Update() {
    FWidth->setEnabled(FCustom->isChecked());
    FHeight->setEnabled(FCustom->isChecked());
    FMargin->setEnabled(FFit->isChecked());
    const std::optional<QSize> Size = PictureSize();
    FResult->setText(
        Size ? tr("The picture: %1 \u00d7 %2 pixels").arg(Size->width()).arg(Size->height())
             : tr("The picture: as large as the text needs"));
}
