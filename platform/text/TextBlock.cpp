/*
 * Measures and draws text of one or more lines, split at newlines, with letter spacing and line
 * pitch, either straight or bent along circles. BlockFontOf turns the logical font and layout into
 * a Qt font and vertical measures; StraightBlockOf or ArcBlockOf then places the lines. Measuring
 * and drawing go through the same layout functions, so both agree on sizes and positions. Placing
 * glyphs on an arc is costly, so the measuring functions first estimate the box from the line
 * widths and leave out the glyph layout when the box is sure to be too large.
 */
#include "platform/text/TextBlock.h"

#include "platform/Canvas.h"
#include "platform/text/Font.h"
#include "platform/text/QtFont.h"
#include "platform/text/TextRuns.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The font of a block with its letter spacing, and the vertical measures.
struct TBlockFont {
    QFont Font;
    qreal Spacing = 0; // pixels after each character
    int32_t Ascent = 0;
    int32_t Height = 0; // ascent + descent
    int32_t Pitch = 0;  // from one baseline to the next
};

TBlockFont BlockFontOf(const TLogFont& LogFont, const TBlockLayout& Layout) {
    TBlockFont Block;
    Block.Font = ToQFont(LogFont);
    // Letter spacing is a percentage of the em: 5 at 20 pixels adds 1 pixel. It needs the pixel
    // size, so the font is built first.
    Block.Spacing = Layout.LetterSpacing / 100.0 * Block.Font.pixelSize();
    if (Layout.LetterSpacing != 0)
        Block.Font.setLetterSpacing(QFont::AbsoluteSpacing, Block.Spacing);
    const QFontMetrics Metrics(Block.Font);
    Block.Ascent = Metrics.ascent();
    Block.Height = Metrics.ascent() + Metrics.descent();
    // Line spacing is a percentage of the height, rounded to the nearest pixel: height 19 at 120
    // gives (2280 + 50) / 100 = 23.
    Block.Pitch = int32_t((int64_t(Block.Height) * Layout.LineSpacing + 50) / 100);
    return Block;
}

// Even an empty text gives one (empty) line, which lets callers index the first line and subtract
// one from the count.
QStringList LinesOf(const UnicodeString& Text) {
    return ToQString(Text).split(u'\n');
}

// A line's width: its advance without the spacing after its last character.
int32_t LineWidth(const QFontMetrics& Metrics, const QString& Line, qreal Spacing) {
    if (Line.isEmpty())
        return 0;
    const int32_t Advance = AdvanceOf(Metrics, Line);
    // The marker has to be passed on untouched; taking the spacing off would make it look like an
    // ordinary width.
    if (Advance == TextTooWide)
        return TextTooWide;
    // A strongly negative spacing can make the advance negative, hence the floor of zero.
    return std::max(0, Advance - int32_t(std::lround(Spacing)));
}

// Centring is the default; an odd pixel goes to the right: a 50 pixel line in a block of 101
// starts at 25.
int32_t AlignedLeft(TLineAlign Align, int32_t BlockWidth, int32_t Width) {
    switch (Align) {
    case laLeft:
        return 0;
    case laRight:
        return BlockWidth - Width;
    default:
        return (BlockWidth - Width) / 2;
    }
}

// --- Straight lines ---------------------------------------------------------

struct TStraightBlock {
    QStringList Lines;
    // One width for each entry of Lines, at the same index.
    std::vector<int32_t> Widths;
    TSize Size;
};

TStraightBlock StraightBlockOf(const TBlockFont& Block, const UnicodeString& Text) {
    TStraightBlock Straight;
    Straight.Lines = LinesOf(Text);
    const QFontMetrics Metrics(Block.Font);
    int32_t Widest = 0;
    for (const QString& Line : Straight.Lines) {
        Straight.Widths.push_back(LineWidth(Metrics, Line, Block.Spacing));
        Widest = std::max(Widest, Straight.Widths.back());
    }
    // The first line counts its full height and each further one a pitch: height 20, pitch 24 and
    // three lines give 68. The sum is 64-bit and capped before it is narrowed.
    const int64_t Height =
        int64_t(Block.Height) + int64_t(Block.Pitch) * (Straight.Lines.size() - 1);
    Straight.Size = TSize{Widest, int32_t(std::min<int64_t>(Height, TextTooWide))};
    return Straight;
}

// --- Lines on an arc --------------------------------------------------------

// Glyphs turned together: a glyph with an advance and the marks placed over it.
struct TArcPiece {
    QGlyphRun Glyphs; // positions relative to the piece's centre on the baseline
    qreal Centre = 0; // along the line
    qreal Left = 0;   // the cell, along the line
    qreal Right = 0;
};

struct TArcLine {
    std::vector<TArcPiece> Pieces;
    qreal Width = 0;
    // Left at zero by ArcLineOf and set by ArcBlockOf. AngleOf divides by it, so it must be set
    // before any angle is asked for.
    qreal Radius = 0;
};

// The pieces of one shaped line. Every glyph keeps the position shaping gave it;
// a glyph without an advance of its own goes with the glyph it stands over.
TArcLine ArcLineOf(const TBlockFont& Block, const QString& Text) {
    TArcLine Line;
    if (Text.isEmpty())
        return Line;
    QTextLayout Layout(Text, Block.Font);
    QTextOption Option;
    // Without wrapping the whole text lands in one line, so a single createLine is enough.
    Option.setWrapMode(QTextOption::NoWrap);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    QTextLine Shaped = Layout.createLine();
    Layout.endLayout();
    if (!Shaped.isValid())
        return Line;
    // The natural width includes the spacing after the last character, which is not part of the
    // line.
    Line.Width = std::max<qreal>(0, Shaped.naturalTextWidth() - Block.Spacing);
    const qreal Baseline = Shaped.ascent();

    for (const QGlyphRun& Run : Shaped.glyphRuns()) {
        const QList<quint32> Indexes = Run.glyphIndexes();
        const QList<QPointF> Positions = Run.positions();
        const QList<QPointF> Advances = Run.rawFont().advancesForGlyphIndexes(Indexes);
        // The run's spacing glyphs by position, each a piece of its own.
        std::vector<qsizetype> Bases;
        for (qsizetype At = 0; At < Indexes.size(); ++At)
            if (Advances[At].x() != 0)
                Bases.push_back(At);
        // The binary search for a mark's owner below needs the bases in rising x.
        std::sort(Bases.begin(), Bases.end(),
                  [&](qsizetype A, qsizetype B) { return Positions[A].x() < Positions[B].x(); });
        // Gives a spacing glyph's rank in Bases from its index in the run; the entries of marks
        // stay 0 and are not used.
        std::vector<size_t> BaseOrdinal(size_t(Indexes.size()), 0);
        for (size_t Ordinal = 0; Ordinal < Bases.size(); ++Ordinal)
            BaseOrdinal[size_t(Bases[Ordinal])] = Ordinal;
        // Pieces of earlier runs come before this one's, so owners are counted from here.
        const size_t First = Line.Pieces.size();
        std::vector<QList<quint32>> PieceIndexes(Bases.size());
        std::vector<QList<QPointF>> PiecePositions(Bases.size());
        for (const qsizetype Base : Bases) {
            TArcPiece Piece;
            Piece.Left = Positions[Base].x();
            Piece.Right = Piece.Left + Advances[Base].x() + Block.Spacing;
            // The middle of the glyph without its spacing, so the glyph sits square on the circle.
            // With left 30, advance 10 and spacing 2 the cell ends at 42 but the centre is 35.
            Piece.Centre = Piece.Left + Advances[Base].x() / 2;
            Line.Pieces.push_back(Piece);
        }
        if (Bases.empty()) { // marks alone: one piece at their first position
            TArcPiece Piece;
            Piece.Left = Piece.Right = Piece.Centre = Indexes.isEmpty() ? 0 : Positions[0].x();
            Line.Pieces.push_back(Piece);
            PieceIndexes.resize(1);
            PiecePositions.resize(1);
        }
        for (qsizetype At = 0; At < Indexes.size(); ++At) {
            // The last spacing glyph that starts at or before this one.
            size_t Owner = 0;
            if (!Bases.empty()) {
                const auto Next =
                    std::upper_bound(Bases.begin(), Bases.end(), Positions[At].x(),
                                     [&](qreal X, qsizetype B) { return X < Positions[B].x(); });
                // A spacing glyph owns itself, so two at the same x remain separate pieces. A mark
                // at 12 over bases at 0, 10 and 20 finds the base at 20 as the next one and goes
                // to the one before, at 10. A mark left of every base joins the first.
                Owner = Advances[At].x() != 0   ? BaseOrdinal[size_t(At)]
                        : Next == Bases.begin() ? 0
                                                : size_t(Next - Bases.begin() - 1);
            }
            const TArcPiece& Piece = Line.Pieces[First + Owner];
            PieceIndexes[Owner].push_back(Indexes[At]);
            PiecePositions[Owner].push_back(
                QPointF(Positions[At].x() - Piece.Centre, Positions[At].y() - Baseline));
        }
        for (size_t Piece = 0; Piece < PieceIndexes.size(); ++Piece) {
            QGlyphRun Glyphs;
            Glyphs.setRawFont(Run.rawFont());
            Glyphs.setGlyphIndexes(PieceIndexes[Piece]);
            Glyphs.setPositions(PiecePositions[Piece]);
            Line.Pieces[First + Piece].Glyphs = Glyphs;
        }
    }
    return Line;
}

struct TArcBlock {
    std::vector<TArcLine> Lines;
    int Sign = 1;   // +1 bulging up, -1 down
    qreal Span = 0; // radians the longest line spans
    TLineAlign Align = laCentre;
    // The top left of the box, measured from the common centre of the circles.
    qreal MinX = 0, MinY = 0;
    TSize Size;
};

// Where a point (U along the baseline from a piece's centre, V below the
// baseline) of a piece at Theta on a circle of Radius goes, centre at (0, 0).
QPointF OnArc(int Sign, qreal Radius, qreal Theta, qreal U, qreal V) {
    // Moves the point out to the circle, then turns it about the centre. At Theta 0 the baseline
    // point lands at (0, -Radius), the top, when bulging up and at (0, Radius) when bulging down.
    // DrawArcBlock makes the same transform with the painter, and the two must stay in step or the
    // box will not match the drawing.
    const qreal Phi = Sign * Theta;
    const qreal W = V - Sign * Radius;
    return QPointF(U * std::cos(Phi) - W * std::sin(Phi), U * std::sin(Phi) + W * std::cos(Phi));
}

// Angles are measured from the middle of the arc. Left and right alignment start from the ends of
// the longest line's span, and each line divides by its own radius because equal widths turn
// further on a smaller circle.
qreal AngleOf(const TArcBlock& Arc, const TArcLine& Line, qreal Along) {
    switch (Arc.Align) {
    case laLeft:
        return -Arc.Span / 2 + Along / Line.Radius;
    case laRight:
        return Arc.Span / 2 - (Line.Width - Along) / Line.Radius;
    default:
        return (Along - Line.Width / 2) / Line.Radius;
    }
}

// Characters an arc lays out at most: each glyph is placed on its own.
constexpr size_t MaxArcText = 65536;

// Whether the arc's box is sure to hold more than MaxArea pixels (or a line
// is too wide to measure), found from the lines' advances alone: the longest
// line's chord and the sagitta of its arc bound the box from below.
bool ArcSurelyExceeds(const TBlockFont& Block, const UnicodeString& Text,
                      const TBlockLayout& Layout, int64_t MaxArea) {
    if (Text.size() > MaxArcText)
        return true;
    const QFontMetrics Metrics(Block.Font);
    int32_t Longest = 0;
    for (const QString& Line : LinesOf(Text)) {
        const int32_t Width = LineWidth(Metrics, Line, Block.Spacing);
        if (Width == TextTooWide)
            return true;
        Longest = std::max(Longest, Width);
    }
    const double Angle = std::min(std::abs(Layout.Arc), 360) * std::numbers::pi / 180;
    // Arc must not be zero here, which callers test first. A longest line of 314 pixels over 180
    // degrees gives a radius of about 100, so a box about 200 wide and 100 high plus the font's
    // height.
    const double Radius = Longest / Angle;
    // Past a half circle the box is as wide as the diameter, so the half angle stops at 90
    // degrees.
    const double Half = std::min(Angle, std::numbers::pi) / 2;
    const double Width = std::max(2 * Radius * std::sin(Half), 1.0);
    const double Height = Radius * (1 - std::cos(Angle / 2)) + Block.Height;
    return Width * Height > double(MaxArea);
}

TArcBlock ArcBlockOf(const TBlockFont& Block, const UnicodeString& Text,
                     const TBlockLayout& Layout) {
    TArcBlock Arc;
    Arc.Sign = Layout.Arc > 0 ? 1 : -1;
    Arc.Align = Layout.Align;
    const QStringList Lines = LinesOf(Text);
    size_t Longest = 0;
    for (const QString& Line : Lines) {
        Arc.Lines.push_back(ArcLineOf(Block, Line));
        if (Arc.Lines.back().Width > Arc.Lines[Longest].Width)
            Longest = Arc.Lines.size() - 1;
    }
    const qreal Angle = std::min(std::abs(Layout.Arc), 360) * std::numbers::pi / 180;
    const qreal LongestWidth = Arc.Lines[Longest].Width;
    // The circles, Pitch apart, the innermost at least the font's height from the centre.
    const qreal Reference = std::max<qreal>(LongestWidth / Angle, 1);
    qreal Innermost = 0;
    for (size_t Index = 0; Index < Arc.Lines.size(); ++Index) {
        TArcLine& Line = Arc.Lines[Index];
        // The longest line keeps the reference radius and the others lie whole pitches away.
        // Bulging up with reference 200, pitch 24 and the longest line second, the first line gets
        // 224 and the third 176; bulging down swaps them.
        Line.Radius = Reference - Arc.Sign * (qreal(Index) - qreal(Longest)) * Block.Pitch;
        Innermost = Index == 0 ? Line.Radius : std::min(Innermost, Line.Radius);
    }
    // All radii grow by the same amount, so the lines keep their pitch.
    if (Innermost < Block.Height)
        for (TArcLine& Line : Arc.Lines)
            Line.Radius += Block.Height - Innermost;
    // Taken from the final radius: if the circles were enlarged, the text spans less than the
    // angle asked for.
    Arc.Span = LongestWidth / Arc.Lines[Longest].Radius;

    // The box of every piece's cell.
    const qreal Descent = Block.Height - Block.Ascent;
    bool Any = false;
    qreal MaxX = 0, MaxY = 0;
    for (const TArcLine& Line : Arc.Lines)
        for (const TArcPiece& Piece : Line.Pieces) {
            const qreal Theta = AngleOf(Arc, Line, Piece.Centre);
            // A turned cell is still a rectangle, so its four corners are enough to bound it.
            for (const qreal U : {Piece.Left - Piece.Centre, Piece.Right - Piece.Centre})
                for (const qreal V : {qreal(-Block.Ascent), Descent}) {
                    const QPointF At = OnArc(Arc.Sign, Line.Radius, Theta, U, V);
                    if (!Any) {
                        Arc.MinX = MaxX = At.x();
                        Arc.MinY = MaxY = At.y();
                        Any = true;
                    }
                    Arc.MinX = std::min(Arc.MinX, At.x());
                    Arc.MinY = std::min(Arc.MinY, At.y());
                    MaxX = std::max(MaxX, At.x());
                    MaxY = std::max(MaxY, At.y());
                }
        }
    if (!Any) { // no glyph at all: as tall as the straight lines would be
        Arc.Size = TSize{0, int32_t(Block.Height + int64_t(Block.Pitch) * (Lines.size() - 1))};
        return Arc;
    }
    // Rounded down to whole pixels so that the centre, -MinX and -MinY, is whole too. An extent
    // from -10.3 to 20.1 becomes -11 and a width of 32.
    Arc.MinX = std::floor(Arc.MinX);
    Arc.MinY = std::floor(Arc.MinY);
    // Capped while still floating point, since a huge extent would not fit the integer.
    const auto Clamped = [](qreal Extent) {
        return int32_t(std::min<qreal>(std::ceil(Extent), TextTooWide));
    };
    Arc.Size = TSize{Clamped(MaxX - Arc.MinX), Clamped(MaxY - Arc.MinY)};
    return Arc;
}

void DrawArcBlock(QPainter& Painter, const TArcBlock& Arc, const QFont& Font) {
    // Puts the circles' centre where the box's top left falls on the painter's origin.
    Painter.translate(-Arc.MinX, -Arc.MinY);
    for (const TArcLine& Line : Arc.Lines)
        for (const TArcPiece& Piece : Line.Pieces) {
            const qreal Theta = AngleOf(Arc, Line, Piece.Centre);
            Painter.save();
            // The painter applies the later call first: a glyph is moved out to the circle, then
            // turned about the centre.
            Painter.rotate(Arc.Sign * Theta * 180 / std::numbers::pi);
            Painter.translate(0, -Arc.Sign * Line.Radius);
            Painter.drawGlyphRun(QPointF(0, 0), Piece.Glyphs);
            if (Font.underline() || Font.strikeOut()) {
                // Smoothing is only ever switched on here, and the restore below brings back the
                // painter's own setting.
                const bool WasSmooth = Painter.testRenderHint(QPainter::Antialiasing);
                Painter.setRenderHint(QPainter::Antialiasing,
                                      WasSmooth || SmoothDecorations(Painter.transform()));
                // Lines are drawn piece by piece over the whole cell, spacing included, so that
                // they join up between letters.
                DrawTextDecorations(Painter, Piece.Glyphs.rawFont(), Piece.Left - Piece.Centre,
                                    Piece.Right - Piece.Centre, 0, Font.underline(),
                                    Font.strikeOut());
            }
            Painter.restore();
        }
}

} // namespace

bool IsPlainLine(const UnicodeString& Text, const TBlockLayout& Layout) {
    // Line pitch and alignment change nothing for a single straight line, so they are not tested.
    return Layout.LetterSpacing == 0 && Layout.Arc == 0 && Text.find(u'\n') == UnicodeString::npos;
}

// Counts UTF-16 units, not pixels: "ab\ncde" gives 3, and a trailing newline only adds an empty
// line.
size_t LongestLineLength(const UnicodeString& Text) {
    size_t Longest = 0;
    size_t Start = 0;
    for (;;) {
        const size_t End = Text.find(u'\n', Start);
        const size_t Length = (End == UnicodeString::npos ? Text.size() : End) - Start;
        Longest = std::max(Longest, Length);
        if (End == UnicodeString::npos)
            return Longest;
        Start = End + 1;
    }
}

TSize TextBlockExtentOf(const TLogFont& Font, const UnicodeString& Text, const TBlockLayout& Layout,
                        int64_t MaxArea) {
    const TBlockFont Block = BlockFontOf(Font, Layout);
    if (Layout.Arc == 0)
        return StraightBlockOf(Block, Text).Size;
    // Both sides are set to the marker, so either one tells the caller that the block is too
    // large.
    if (ArcSurelyExceeds(Block, Text, Layout, MaxArea))
        return TSize{TextTooWide, TextTooWide};
    return ArcBlockOf(Block, Text, Layout).Size;
}

TPoint TextBlockArcCentre(const TLogFont& Font, const UnicodeString& Text,
                          const TBlockLayout& Layout) {
    const TBlockFont Block = BlockFontOf(Font, Layout);
    // Straight text has no circle, and an arc surely over 2^26 pixels is not laid out; both get
    // the middle of their extent instead.
    if (Layout.Arc == 0 || ArcSurelyExceeds(Block, Text, Layout, int64_t(1) << 26)) {
        const TSize Size = TextBlockExtentOf(Font, Text, Layout);
        return TPoint{Size.cx / 2, Size.cy / 2};
    }
    const TArcBlock Arc = ArcBlockOf(Block, Text, Layout);
    // Measured from the box's top left. For a shallow arc the point lies well outside the box.
    return TPoint{int32_t(std::lround(-Arc.MinX)), int32_t(std::lround(-Arc.MinY))};
}

void DrawTextBlock(QPainter& Painter, const TLogFont& Font, const UnicodeString& Text,
                   const TBlockLayout& Layout, bool Smooth) {
    const TBlockFont Block = BlockFontOf(Font, Layout);
    Painter.setFont(Block.Font);
    if (Layout.Arc != 0) {
        DrawArcBlock(Painter, ArcBlockOf(Block, Text, Layout), Block.Font);
        return;
    }
    const TStraightBlock Straight = StraightBlockOf(Block, Text);
    for (qsizetype Index = 0; Index < Straight.Lines.size(); ++Index) {
        const QString& Line = Straight.Lines[Index];
        if (Line.isEmpty())
            continue;
        // The baseline's left end. It is found from the line's index, so a skipped empty line
        // still takes up its pitch.
        const QPointF Origin(AlignedLeft(Layout.Align, Straight.Size.cx, Straight.Widths[Index]),
                             int64_t(Block.Pitch) * Index + Block.Ascent);
        if (Smooth)
            Painter.drawText(Origin, Line);
        else
            DrawTextInShortRuns(Painter, Block.Font, Origin, Line);
    }
}
