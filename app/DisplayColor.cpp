// Colours of the engine shown on screen.
#include "platform/Color.h"

#include <QColor>

QColor ToDisplayColor(TColor Color) {
    const TColor Rgb = ColorToRGB(Color);
    return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

TColor FromDisplayColor(const QColor& Color) {
    return RGB(uint8_t(Color.red()), uint8_t(Color.green()), uint8_t(Color.blue()));
}
