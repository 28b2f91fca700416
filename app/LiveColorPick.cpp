#include "app/LiveColorPick.h"

#include <QColorDialog>

std::optional<QColor> PickColorLive(QWidget* Parent, const QColor& Initial,
                                    const std::function<void(const QColor&)>& Show) {
    QColorDialog Dialog(Initial, Parent);
    Dialog.setObjectName(QStringLiteral("LiveColorDialog"));
    QObject::connect(&Dialog, &QColorDialog::currentColorChanged, &Dialog,
                     [&Show](const QColor& Color) {
                         if (Color.isValid())
                             Show(Color);
                     });
    if (Dialog.exec() != QDialog::Accepted || !Dialog.selectedColor().isValid())
        return std::nullopt;
    return Dialog.selectedColor();
}
