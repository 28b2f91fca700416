// Internal to the platform layer: a logical font description as a Qt font.
#pragma once

#include "platform/text/Font.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QFontMetrics;

QString ToQString(const UnicodeString& Text);
UnicodeString FromQString(const QString& Text);

// The Qt font for a description. Hinting is switched off so that a text drawn
// at several times its size is the same shape, only larger.
QFont ToQFont(const TLogFont& LogFont);

// The advance width of Text, exact below 2^24 pixels; past that (where Qt's
// fixed-point sums wrap) TextTooWide, a width no render accepts.
int32_t AdvanceOf(const QFontMetrics& Metrics, const QString& Text);
