#include "app/LayerFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>

TLayerFields::TLayerFields(const QString& Title, std::vector<TField> Fields, int FirstMergeId,
                           QWidget* Parent)
    : QGroupBox(Title, Parent), FFields(std::move(Fields)) {
    auto* Form = new QFormLayout(this);
    Form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Narrow, each label goes above its field.
    Form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    int MergeId = FirstMergeId;
    for (const TField& Field : FFields) {
        QWidget* Control = nullptr;
        QWidget* Row = nullptr;
        // Kinds are tested in the order file, flag, choices, number. Show and Store test in the
        // same order, because their casts rely on the control made here.
        if (Field.File != nullptr) {
            auto* Edit = new QLineEdit(this);
            Edit->setReadOnly(true);
            auto* Browse = new QPushButton(tr("Choose..."), this);
            Row = new QWidget(this);
            auto* Line = new QHBoxLayout(Row);
            Line->setContentsMargins(0, 0, 0, 0);
            Line->addWidget(Edit, 1);
            Line->addWidget(Browse);
            connect(Browse, &QPushButton::clicked, this, [this, Edit] {
                if (!ChooseFile)
                    return;
                const QString Chosen = ChooseFile(Edit->toolTip());
                if (Chosen.isEmpty())
                    return;
                // The tooltip holds the full path, which Store reads; the text shows only the file
                // name.
                Edit->setToolTip(Chosen);
                Edit->setText(QFileInfo(Chosen).fileName());
                emit Changed(Edit);
            });
            Control = Edit;
            Browse->setToolTip(Field.Tip);
        } else if (Field.Flag != nullptr) {
            auto* Check = new QCheckBox(this);
            connect(Check, &QCheckBox::toggled, this, [this, Check] {
                if (!FShowing)
                    emit Changed(Check);
            });
            Control = Check;
        } else if (!Field.Choices.isEmpty()) {
            auto* List = new QComboBox(this);
            List->addItems(Field.Choices);
            connect(List, &QComboBox::currentIndexChanged, this, [this, List] {
                if (!FShowing)
                    emit Changed(List);
            });
            Control = List;
        } else {
            auto* Spin = new QSpinBox(this);
            const bool Special = !Field.SpecialText.isEmpty();
            // A special value gets one extra step below the minimum, where a spin box shows its
            // special text: with a minimum of 0 the range starts at -1.
            Spin->setRange(Field.Minimum - (Special ? 1 : 0), Field.Maximum);
            Spin->setSpecialValueText(Field.SpecialText);
            Spin->setKeyboardTracking(true);
            // Only number fields take an id, counted up from FirstMergeId: with 10, two of them
            // get 10 and 11 even if a check box stands between.
            Spin->setProperty("undoMerge", MergeId++);
            connect(Spin, &QSpinBox::valueChanged, this, [this, Spin] {
                if (!FShowing)
                    emit Changed(Spin);
            });
            Control = Spin;
        }
        Control->setProperty("undoStep", Field.Step);
        // On a file field this tip stands only until Show puts the path there, so Show has to run
        // before Store.
        Control->setToolTip(Field.Tip);
        Control->setAccessibleName(Field.Step);
        Form->addRow(Field.Label, Row != nullptr ? Row : Control);
        FControls.push_back(Control);
    }
}

QWidget* TLayerFields::Control(const QString& Step) const {
    for (size_t I = 0; I < FFields.size(); ++I)
        if (FFields[I].Step == Step)
            return FControls[I];
    return nullptr;
}

void TLayerFields::Show(const TDesign& Layer) {
    const QScopedValueRollback Showing(FShowing, true);
    for (size_t I = 0; I < FFields.size(); ++I) {
        const TField& Field = FFields[I];
        if (Field.File != nullptr) {
            auto* Edit = static_cast<QLineEdit*>(FControls[I]);
            const QString Path = QString::fromStdU16String(Layer.*Field.File);
            Edit->setToolTip(Path);
            Edit->setText(QFileInfo(Path).fileName());
        } else if (Field.Flag != nullptr) {
            static_cast<QCheckBox*>(FControls[I])->setChecked(Layer.*Field.Flag);
        } else if (!Field.Choices.isEmpty()) {
            // The member holds the position in Choices itself, so reordering that list changes
            // what a stored number means.
            static_cast<QComboBox*>(FControls[I])->setCurrentIndex(Layer.*Field.Whole);
        } else {
            auto* Spin = static_cast<QSpinBox*>(FControls[I]);
            const int32_t Value = Layer.*Field.Whole;
            // Clamped so that an ordinary value below the minimum does not land on the extra step
            // and read as special: with a minimum of 0, -5 shows as 0, not -1.
            Spin->setValue(!Field.SpecialText.isEmpty() && Value == Field.Special
                               ? Spin->minimum()
                               : std::clamp(Value, Field.Minimum, Field.Maximum));
        }
    }
}

void TLayerFields::Store(TDesign& Layer) const {
    for (size_t I = 0; I < FFields.size(); ++I) {
        const TField& Field = FFields[I];
        if (Field.File != nullptr) {
            Layer.*Field.File = FControls[I]->toolTip().toStdU16String();
        } else if (Field.Flag != nullptr) {
            Layer.*Field.Flag = static_cast<QCheckBox*>(FControls[I])->isChecked();
        } else if (!Field.Choices.isEmpty()) {
            Layer.*Field.Whole = static_cast<QComboBox*>(FControls[I])->currentIndex();
        } else {
            const auto* Spin = static_cast<QSpinBox*>(FControls[I]);
            // The extra step stands for Field.Special, which is written in its place.
            Layer.*Field.Whole = !Field.SpecialText.isEmpty() && Spin->value() == Spin->minimum()
                                     ? Field.Special
                                     : Spin->value();
        }
    }
}
