// Choosing a colour with the preview following live, as Krita and GIMP do:
// Qt's colour dialog reports every colour as it is picked, and Cancel gives
// back the colour from before.
#pragma once

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

// Shows the colour dialog at Initial, where it hides none of Keep (the
// preview) when the screen has room, and calls Show with each colour picked
// in it. Returns the colour chosen, or nothing when the dialog is cancelled;
// the caller then shows Initial again.
std::optional<QColor> PickColorLive(QWidget* Parent, const QWidget* Keep, const QColor& Initial,
                                    const std::function<void(const QColor&)>& Show);
