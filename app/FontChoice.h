// What a design keeps of a font chosen in the font dialog: the family, the
// size in points, bold, italic, underline and strike-out. Anything else the
// dialog offers (a width such as Condensed, a weight such as Light or Book)
// is named so that the window can say it is not kept.
#pragma once

#include <QFont>
#include <QString>

// The installed family a design's font is drawn with, which the font
// dialog's list holds ("Arial" is drawn with Liberation Sans).
QString InstalledFamily(const QString& Family);

// The style of Font a design cannot hold ("Condensed", "Light"); empty when
// it holds all of it.
QString UnkeptFontStyle(const QFont& Font);
