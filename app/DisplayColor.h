// Colours of the engine shown on screen, and back.
#pragma once

#include "platform/Color.h"

#include <QColor>

QColor ToDisplayColor(TColor Color);
TColor FromDisplayColor(const QColor& Color);
