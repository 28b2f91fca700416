// Internal to the platform layer: a logical font description as a Qt font.
#pragma once

#include "platform/Font.h"

#include <QFont>
#include <QString>

QString ToQString(const UnicodeString& Text);
UnicodeString FromQString(const QString& Text);

// The Qt font for a description. Hinting is switched off so that a text drawn
// at several times its size is the same shape, only larger.
QFont ToQFont(const TLogFont& LogFont);
