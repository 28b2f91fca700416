/*
 * Runs a modal colour dialog that passes its colours to a callback while it is open.
 */
#include "app/LiveColorPick.h"

#include "app/DialogPlacement.h"

#include <QColorDialog>

std::optional<QColor> PickColorLive(QWidget* Parent, const QWidget* Keep, const QColor& Initial,
                                    const std::function<void(const QColor&)>& Show) {
    QColorDialog Dialog(Initial, Parent);
    Dialog.setObjectName(QStringLiteral("LiveColorDialog"));
    if (Keep != nullptr)
        MoveBeside(Dialog, *Keep);
    // Show can be captured by reference: exec returns before this function does, and the dialog
    // and its connection end with it.
    QObject::connect(&Dialog, &QColorDialog::currentColorChanged, &Dialog,
                     [&Show](const QColor& Color) {
                         if (Color.isValid())
                             Show(Color);
                     });
    if (Dialog.exec() != QDialog::Accepted || !Dialog.selectedColor().isValid())
        return std::nullopt;
    return Dialog.selectedColor();
}
