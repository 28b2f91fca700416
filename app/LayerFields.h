// TLayerFields: a small panel of a layer's own settings, made from a table of
// fields: whole numbers (a special value, such as "centre" or "none", below
// their range), lists, switches and a picture file chosen by a dialog. The
// window has two: the placement (X, Y, Anchor, the box, Shrink, MinSize) for
// every layer and the picture's settings for a picture layer. Each field is
// named for its undo step; a spin box's run of changes merges into one step.
#pragma once

#include "document/Design.h"

#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

class TLayerFields : public QGroupBox {
    Q_OBJECT
public:
    struct TField {
        QString Label; // with its mnemonic
        QString Step;  // the undo step's name: "Change <Step>"
        QString Tip;
        int32_t TDesign::*Whole = nullptr;
        bool TDesign::*Flag = nullptr;
        UnicodeString TDesign::*File = nullptr;
        int Minimum = 0;
        int Maximum = 0;
        // Shown below Minimum (one less), standing for Special.
        QString SpecialText{};
        int32_t Special = 0;
        QStringList Choices{}; // a list in place of a number
    };

    TLayerFields(const QString& Title, std::vector<TField> Fields, int FirstMergeId,
                 QWidget* Parent = nullptr);

    // Shows the layer's values; no change is reported.
    void Show(const TDesign& Layer);
    // Puts the shown values into the layer.
    void Store(TDesign& Layer) const;
    // Asked for a picture file when a file field's button is pressed: the
    // path chosen (whole), or empty to change nothing.
    std::function<QString(const QString& Current)> ChooseFile;
    // The field's control, by its step's name; tests use it.
    QWidget* Control(const QString& Step) const;

signals:
    // The user changed the field whose control is By.
    void Changed(QObject* By);

private:
    std::vector<TField> FFields;
    std::vector<QWidget*> FControls;
    bool FShowing = false;
};
