#include "platform/text/TextRuns.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Glyphs filled together in one call. Qt's unsmoothed fill of one path costs,
// per scan line, with the square of the edges that cross it, so a long text
// drawn at once costs with the square of its length; in runs of this many
// glyphs it costs in proportion to it. Texts up to this many glyphs are drawn
// in one call, as they always were.
constexpr qsizetype GlyphsPerRun = 48;

} // namespace

bool SmoothDecorations(const QTransform& Matrix) {
    if (Matrix.type() < QTransform::TxScale)
        return false;
    if (Matrix.type() >= QTransform::TxShear)
        return true;
    const auto Quarter = [&Matrix](qreal M11, qreal M12, qreal M21, qreal M22) {
        return qFuzzyIsNull(Matrix.m11() - M11) && qFuzzyIsNull(Matrix.m12() - M12) &&
               qFuzzyIsNull(Matrix.m21() - M21) && qFuzzyIsNull(Matrix.m22() - M22);
    };
    return !(Quarter(0, 1, -1, 0) || Quarter(-1, 0, 0, -1) || Quarter(0, -1, 1, 0));
}

void DrawTextDecorations(QPainter& Painter, const QRawFont& Face, qreal Left, qreal Right,
                         qreal Baseline, bool Underline, bool StrikeOut) {
    if (!Underline && !StrikeOut)
        return;
    QPen Pen = Painter.pen();
    Pen.setStyle(Qt::SolidLine);
    Pen.setWidthF(Face.lineThickness());
    Pen.setCapStyle(Qt::FlatCap);
    Painter.setPen(Pen);
    const qreal X1 = qFloor(Left), X2 = qFloor(Right);
    if (Underline) {
        const qreal Offset = Face.underlinePosition();
        qreal Adjusted = std::ceil(Offset) + 0.5;
        if (Offset <= Face.descent())
            Adjusted = qMin(Adjusted, Face.descent() - qreal(0.5));
        Painter.drawLine(QLineF(X1, Baseline + Adjusted, X2, Baseline + Adjusted));
    }
    if (StrikeOut) {
        const qreal Y = Baseline - Face.ascent() / 3.;
        Painter.drawLine(QLineF(X1, Y, X2, Y));
    }
}

void DrawTextInShortRuns(QPainter& Painter, const QFont& Font, QPointF Origin,
                         const QString& String) {
    // Fewer characters than a run's glyphs: no need to shape it to know.
    if (String.size() <= GlyphsPerRun) {
        Painter.drawText(Origin, String);
        return;
    }
    QTextLayout Layout(String, Font);
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Painter.layoutDirection());
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    Layout.endLayout();
    if (!Line.isValid())
        return;
    const QPointF Offset(Origin.x(), Origin.y() - Line.ascent());
    const QList<QGlyphRun> Runs = Line.glyphRuns();
    qsizetype Glyphs = 0;
    for (const QGlyphRun& Run : Runs)
        Glyphs += Run.glyphIndexes().size();
    if (Glyphs <= GlyphsPerRun) {
        Painter.drawText(Origin, String);
        return;
    }

    // Each run's decorations reach to where the next run begins.
    std::vector<qreal> Lefts;
    for (const QGlyphRun& Run : Runs) {
        qreal Left = Line.horizontalAdvance();
        for (const QPointF& At : Run.positions())
            Left = std::min(Left, At.x());
        Lefts.push_back(Left);
    }
    std::vector<qreal> Edges = Lefts;
    Edges.push_back(Line.horizontalAdvance());
    std::sort(Edges.begin(), Edges.end());

    const bool Smooth = SmoothDecorations(Painter.transform());
    for (qsizetype R = 0; R < Runs.size(); ++R) {
        const QGlyphRun& Run = Runs[R];
        const QList<quint32> Indexes = Run.glyphIndexes();
        const QList<QPointF> Positions = Run.positions();
        for (qsizetype First = 0; First < Indexes.size(); First += GlyphsPerRun) {
            const qsizetype Count = std::min(GlyphsPerRun, Indexes.size() - First);
            QGlyphRun Part = Run;
            Part.setUnderline(false);
            Part.setStrikeOut(false);
            Part.setOverline(false);
            Part.setGlyphIndexes(Indexes.mid(First, Count));
            Part.setPositions(Positions.mid(First, Count));
            Painter.drawGlyphRun(Offset, Part);
        }
        const qreal Left = Lefts[size_t(R)];
        const qreal Right = *std::upper_bound(Edges.begin(), Edges.end() - 1, Left);
        const QPen Pen = Painter.pen();
        const bool WasSmooth = Painter.testRenderHint(QPainter::Antialiasing);
        Painter.setRenderHint(QPainter::Antialiasing, WasSmooth || Smooth);
        DrawTextDecorations(Painter, Run.rawFont(), Offset.x() + Left, Offset.x() + Right,
                            Origin.y(), Font.underline(), Font.strikeOut());
        Painter.setRenderHint(QPainter::Antialiasing, WasSmooth);
        Painter.setPen(Pen);
    }
}
