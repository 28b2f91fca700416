// Drawing a text unsmoothed in short runs. Qt's unsmoothed fill of one path
// costs, per scan line, with the square of the edges that cross it, so a long
// text drawn in one call costs with the square of its length; drawn in runs
// it costs in proportion to it, with the same pixels.
#pragma once

#include <QPointF>
#include <QString>

class QFont;
class QPainter;
class QRawFont;
class QTransform;

// Draws String as QPainter::drawText does with its baseline at Origin: shaped
// once as a whole (kerning, ligatures and fallback fonts as they are), then
// each run of one font filled a few glyphs at a time and its underline and
// strike-out drawn as Qt draws them. Short texts go to drawText itself.
void DrawTextInShortRuns(QPainter& Painter, const QFont& Font, QPointF Origin,
                         const QString& String);

// Whether Qt draws text decorations smoothed under this transformation: it
// does for any rotation but a quarter turn, so that slanted lines keep their width.
bool SmoothDecorations(const QTransform& Matrix);

// The underline and strike-out of one run of a font, from Left to Right on the
// baseline, as QPainter draws them under a text item, in the painter's pen colour.
void DrawTextDecorations(QPainter& Painter, const QRawFont& Face, qreal Left, qreal Right,
                         qreal Baseline, bool Underline, bool StrikeOut);
