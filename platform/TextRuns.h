// Drawing a text unsmoothed in short runs. Qt's unsmoothed fill of one path
// costs, per scan line, with the square of the edges that cross it, so a long
// text drawn in one call costs with the square of its length; drawn in runs
// it costs in proportion to it, with the same pixels.
#pragma once

#include <QPointF>
#include <QString>

class QFont;
class QPainter;

// Draws String as QPainter::drawText does with its baseline at Origin: shaped
// once as a whole (kerning, ligatures and fallback fonts as they are), then
// each run of one font filled a few glyphs at a time and its underline and
// strike-out drawn as Qt draws them. Short texts go to drawText itself.
void DrawTextInShortRuns(QPainter& Painter, const QFont& Font, QPointF Origin,
                         const QString& String);
