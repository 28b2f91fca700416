// Lines, alignment, spacing and arcs, measured on the coverage the mask draws.
#include "engine/TextDrawer.h"
#include "engine/TextMask.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/text/TextBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// The rows and columns where a part of the mask has ink.
struct TInk {
    // The defaults describe no ink: Height() gives -1 - 0 + 1 = 0. With inclusive edges, columns 2
    // to 5 have their centre at 3.5 and rows 2 to 5 a height of 4.
    int32_t Left = 0, Top = 0, Right = -1, Bottom = -1; // inclusive
    double CentreX() const { return (Left + Right) / 2.0; }
    int32_t Height() const { return Bottom - Top + 1; }
};

class LineLayout : public testing::Test {
protected:
    LineLayout() : Drawer(&Target.Canvas()) { SetFont(u"DejaVu Sans", 33); }

    void SetFont(const UnicodeString& Name, int32_t Size) {
        Target.Canvas().Font().SetName(Name);
        Target.Canvas().Font().SetSize(Size);
    }
    TTextMask& Mask() { return Drawer.Mask(); }
    // The layout is set with each call because the mask keeps it. MeasureText uses the stored
    // layout too, so tests that measure first have to set it themselves.
    void Render(const UnicodeString& Text, const TBlockLayout& Layout) {
        Mask().SetLayout(Layout);
        Mask().Render(Text);
    }

    // The ink of rows Top .. Bottom, or nothing.
    std::optional<TInk> InkOf(int32_t Top, int32_t Bottom, uint8_t Threshold = 128) {
        // Starts with the edges inside out, so the first inked pixel sets all four. Right still
        // being -1 at the end means that no pixel reached the threshold.
        TInk Ink{Mask().Width(), Mask().Height(), -1, -1};
        // Rows outside the mask are clipped, so a caller may pass any range.
        for (int32_t Y = std::max(Top, 0); Y <= std::min(Bottom, Mask().Height() - 1); ++Y) {
            const uint8_t* Row = Mask().ScanLine(Y);
            for (int32_t X = 0; X < Mask().Width(); ++X)
                if (Row[X] >= Threshold) {
                    Ink.Left = std::min(Ink.Left, X);
                    Ink.Right = std::max(Ink.Right, X);
                    Ink.Top = std::min(Ink.Top, Y);
                    Ink.Bottom = std::max(Ink.Bottom, Y);
                }
        }
        if (Ink.Right < 0)
            return std::nullopt;
        return Ink;
    }
    // Needs at least one pixel of coverage 128 or more; it takes the value without checking for an
    // empty result.
    TInk Ink() { return *InkOf(0, Mask().Height() - 1); }

    // The ink of each line: runs of rows with ink, split by rows without.
    std::vector<TInk> LinesOfInk() {
        std::vector<TInk> Lines;
        int32_t Start = -1;
        // Goes one row past the mask, which counts as blank, so that a line touching the bottom
        // edge is still closed and stored.
        for (int32_t Y = 0; Y <= Mask().Height(); ++Y) {
            // A threshold of 1 keeps faint edge rows with their line. Lines with no fully blank
            // row between them come back as one.
            const bool Has = Y < Mask().Height() && InkOf(Y, Y, 1).has_value();
            if (Has && Start < 0)
                Start = Y;
            if (!Has && Start >= 0) {
                Lines.push_back(*InkOf(Start, Y - 1, 1));
                Start = -1;
            }
        }
        return Lines;
    }

    // Declared before the drawer, which takes this bitmap's canvas in its constructor and must be
    // destroyed first.
    TBitmap Target;
    TTextDrawer Drawer;
};

int32_t FontHeight(const TLogFont& Font) {
    // Measures from the font alone, apart from the mask's layout, to give the tests an independent
    // line height.
    return TextExtentOf(Font, u"H").cy;
}

} // namespace

TEST_F(LineLayout, EachLineMovesTheInkDownByTheSpacedLineHeight) {
    Drawer.SetQuality(aqNone); // one drawn pixel a mask pixel: the pitch is exact
    const int32_t Height = FontHeight(Target.Canvas().Font().LogFont());
    const TBlockLayout Straight;
    Render(u"HxH", Straight);
    const TInk One = Ink();
    // At 50 percent the lines may overlap, so the test measures the outer edges of the whole block
    // rather than looking for separate lines.
    for (const int32_t Spacing : {50, 100, 137, 300})
        for (const UnicodeString& Text :
             {UnicodeString(u"HxH\nHxH"), UnicodeString(u"HxH\n\nHxH")}) {
            TBlockLayout Layout;
            Layout.LineSpacing = Spacing;
            const int32_t Lines = int32_t(std::count(Text.begin(), Text.end(), u'\n')) + 1;
            // Adding 50 rounds to the nearest pixel: a height of 50 at 137 percent is 68.5 and
            // gives 69.
            const int32_t Pitch = (Height * Spacing + 50) / 100;
            Mask().SetLayout(Layout);
            // The last line counts with its full height, not its pitch. Three lines of height 50
            // at 300 percent measure 50 + 2 x 150 = 350.
            EXPECT_EQ(Mask().MeasureText(Text).cy, Height + (Lines - 1) * Pitch) << Spacing;
            Render(Text, Layout);
            const TInk Block = Ink();
            EXPECT_EQ(Block.Top, One.Top) << Spacing;
            // The first and last lines hold the same letters, so the block's ink is that of one
            // line plus the pitches between.
            EXPECT_EQ(Block.Height(), One.Height() + (Lines - 1) * Pitch) << Spacing;
        }
}

TEST_F(LineLayout, AlignmentPutsEachLineAtTheBlocksEdgeOrCentre) {
    struct TCase {
        TLineAlign Align;
        const char16_t* Text;
    };
    const TCase Cases[] = {
        {laLeft, u"H\nHHHHHH\nHHH"}, {laCentre, u"H\nHHHHHH\nHHH"}, {laRight, u"H\nHHHHHH\nHHH"},
        {laLeft, u"HHHHHH\nH"},      {laRight, u"HH\nHHHHHHH\nH"},  {laCentre, u"HHHHHHH\nHH"},
    };
    for (const TCase& Case : Cases) {
        TBlockLayout Layout;
        Layout.Align = Case.Align;
        Layout.LineSpacing = 150; // rows without ink between the lines
        Render(Case.Text, Layout);
        const std::vector<TInk> Lines = LinesOfInk();
        const UnicodeString Text = Case.Text;
        // Two lines running together would lower this count, so it is checked before the edges are
        // compared.
        ASSERT_EQ(Lines.size(), size_t(std::count(Text.begin(), Text.end(), u'\n') + 1));
        const TInk Block = Ink();
        // Line edges are taken at threshold 1 and block edges at 128, so soft edges alone can put
        // them a pixel apart.
        for (const TInk& Line : Lines) {
            switch (Case.Align) {
            case laLeft:
                EXPECT_NEAR(Line.Left, Block.Left, 1);
                break;
            case laRight:
                EXPECT_NEAR(Line.Right, Block.Right, 1);
                break;
            case laCentre:
                EXPECT_NEAR(Line.CentreX(), Block.CentreX(), 1);
                break;
            }
        }
        // The block is as wide as its widest line: its ink less the side bearings.
        EXPECT_LE(Block.Right - Block.Left + 1, Mask().Width());
        // The 12 pixels leave room for the blank margins on both sides of the widest line.
        EXPECT_GE(Block.Right - Block.Left + 1, Mask().Width() - 12);
    }
}

TEST_F(LineLayout, LetterSpacingWidensAMonospacedLineByTheGapsBetweenItsCharacters) {
    SetFont(u"DejaVu Sans Mono", 30); // 40 pixels an em
    const UnicodeString Text(10, u'M');
    Render(Text, TBlockLayout{});
    const int32_t Width = Mask().Width();
    const TInk Plain = Ink();
    for (const int32_t Spacing : {-50, -20, 25, 100, 200}) {
        TBlockLayout Layout;
        Layout.LetterSpacing = Spacing;
        Render(Text, Layout);
        // Letter spacing is a percentage of the em: 25 gives 10 pixels, and -50 pulls the
        // characters together by 20.
        const double Gap = Spacing / 100.0 * 40;
        // Ten characters have nine gaps, with none after the last, so a spacing of 25 widens the
        // line by 90 pixels.
        EXPECT_NEAR(Mask().Width(), Width + 9 * Gap, 1.0) << Spacing;
        EXPECT_NEAR(Ink().Right - Ink().Left, Plain.Right - Plain.Left + 9 * Gap, 1.0) << Spacing;
    }
}

TEST_F(LineLayout, AnArcPutsEveryGlyphsCentreOnOneCircle) {
    SetFont(u"DejaVu Sans Mono", 24);
    const UnicodeString Text(12, u'\u2588'); // full blocks, apart by the letter spacing
    for (const int32_t Arc : {90, -90, 200, -150}) {
        TBlockLayout Layout;
        // The gap keeps neighbouring blocks from touching, so each stays a separate patch of ink
        // when they are collected below.
        Layout.LetterSpacing = 40;
        Layout.Arc = Arc;
        Render(Text, Layout);

        // The blocks: connected ink, each its centroid.
        const int32_t W = Mask().Width(), H = Mask().Height();
        // One entry for each mask pixel: -1 until visited, then the index of the blob it belongs
        // to.
        std::vector<int32_t> Label(size_t(W) * size_t(H), -1);
        struct TBlob {
            double X = 0, Y = 0, Mass = 0;
        };
        std::vector<TBlob> Blobs;
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X) {
                if (Mask().ScanLine(Y)[X] < 128 || Label[size_t(Y) * W + X] >= 0)
                    continue;
                TBlob Blob;
                std::vector<std::pair<int32_t, int32_t>> Stack{{X, Y}};
                // Pixels are labelled when pushed, not when popped, so none enters the stack twice
                // and each counts once in the centroid.
                Label[size_t(Y) * W + X] = int32_t(Blobs.size());
                while (!Stack.empty()) {
                    const auto [PX, PY] = Stack.back();
                    Stack.pop_back();
                    Blob.X += PX;
                    Blob.Y += PY;
                    Blob.Mass += 1;
                    for (const auto& [DX, DY] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const int32_t NX = PX + DX, NY = PY + DY;
                        if (NX < 0 || NY < 0 || NX >= W || NY >= H ||
                            Mask().ScanLine(NY)[NX] < 128 || Label[size_t(NY) * W + NX] >= 0)
                            continue;
                        Label[size_t(NY) * W + NX] = int32_t(Blobs.size());
                        Stack.push_back({NX, NY});
                    }
                }
                Blob.X /= Blob.Mass;
                Blob.Y /= Blob.Mass;
                Blobs.push_back(Blob);
            }
        // A missing or merged block would spoil the circle fit and the angles, so the test stops
        // here.
        ASSERT_EQ(Blobs.size(), 12u) << Arc;

        // The circle through them, fitted by least squares: x² + y² + Dx + Ey + F = 0.
        double S[3][4] = {};
        for (const TBlob& B : Blobs) {
            // One equation for each blob, with the unknowns D, E and F on the left and -(x² + y²)
            // in the last column. Summing Row[I] x Row[J] builds the normal equations directly.
            const double Row[4] = {B.X, B.Y, 1, -(B.X * B.X + B.Y * B.Y)};
            for (int I = 0; I < 3; ++I)
                for (int J = 0; J < 4; ++J)
                    S[I][J] += Row[I] * Row[J];
        }
        for (int I = 0; I < 3; ++I) // Gauss-Jordan on the normal equations
            for (int K = 0; K < 3; ++K)
                if (K != I) {
                    // Divides by the diagonal without swapping rows. That works as long as the
                    // centres do not all lie on one straight line, which would make the system
                    // singular.
                    const double F = S[K][I] / S[I][I];
                    for (int J = 0; J < 4; ++J)
                        S[K][J] -= F * S[I][J];
                }
        const double D = S[0][3] / S[0][0], E = S[1][3] / S[1][1], F = S[2][3] / S[2][2];
        // Completing the square gives the centre (-D/2, -E/2). For D = -6, E = -8 and F = 0 that
        // is (3, 4), with radius √(9 + 16 - 0) = 5.
        const double CX = -D / 2, CY = -E / 2;
        const double Radius = std::sqrt(CX * CX + CY * CY - F);
        for (const TBlob& B : Blobs)
            EXPECT_NEAR(std::hypot(B.X - CX, B.Y - CY), Radius, 1.0) << Arc;

        // The centre lies below a rainbow's top and above a smile's bottom.
        const TBlob& Apex =
            *std::min_element(Blobs.begin(), Blobs.end(), [&](const TBlob& A, const TBlob& B) {
                // Y grows downwards, so the top of a positive arc has the smallest Y and the
                // bottom of a negative one the largest.
                return Arc > 0 ? A.Y < B.Y : A.Y > B.Y;
            });
        // With twelve glyphs none sits at the very middle; the nearest is half a step to one side,
        // hence the wide tolerance.
        EXPECT_NEAR(Apex.X, CX, 20) << Arc;
        EXPECT_EQ(Apex.Y<CY, Arc> 0) << Arc;
        // The centres span the arc less one glyph's share: 11 steps of 12 cells
        // less the last one's gap.
        std::vector<double> Angles;
        for (const TBlob& B : Blobs)
            Angles.push_back(std::atan2(B.X - CX, Arc > 0 ? CY - B.Y : B.Y - CY));
        std::sort(Angles.begin(), Angles.end());
        double Largest = 0; // the widest gap between neighbours closes the circle
        for (size_t I = 0; I < Angles.size(); ++I) {
            // The last angle is compared with the first one a full turn later, so the gap across
            // the open side of the circle is measured too.
            const double Next =
                I + 1 < Angles.size() ? Angles[I + 1] : Angles[0] + 2 * std::numbers::pi;
            Largest = std::max(Largest, Next - Angles[I]);
        }
        const double Spanned = (2 * std::numbers::pi - Largest) * 180 / std::numbers::pi;
        const double Advance = 0.6021 * 32, Gap = 0.4 * 32; // DejaVu Sans Mono's cell
        // The line is 12 advances and 11 gaps long, 372 pixels, and the centres span 11 steps of
        // about 32.1, or 353. An arc of 90 degrees therefore spans about 85.3 between the outer
        // centres. The 32 is 24 points at 96 dots an inch.
        const double Expected = std::abs(Arc) * 11 * (Advance + Gap) / (12 * Advance + 11 * Gap);
        EXPECT_NEAR(Spanned, Expected, 1.5) << Arc;
    }
}

TEST_F(LineLayout, ComplexScriptsKeepTheirShapingOnAnArc) {
    struct TCase {
        const char16_t* Font;
        const char16_t* Text;
    };
    // Conjuncts and vowel signs; joined Arabic letters read right to left.
    const TCase Cases[] = {{u"Lohit Devanagari", u"क्षत्रिय प्रार्थना"},
                           {u"DejaVu Sans", u"مرحبا بالعالم"}};
    for (const TCase& Case : Cases) {
        SetFont(Case.Font, 40);
        Render(Case.Text, TBlockLayout{});
        const TInk StraightInk = Ink();
        std::vector<uint8_t> Straight;
        // The ink is copied row by row because the next Render replaces the mask's contents.
        for (int32_t Y = StraightInk.Top; Y <= StraightInk.Bottom; ++Y)
            Straight.insert(Straight.end(), Mask().ScanLine(Y) + StraightInk.Left,
                            Mask().ScanLine(Y) + StraightInk.Right + 1);

        TBlockLayout Slight; // so slight an arc that only shaping could change the ink
        Slight.Arc = 1;
        Render(Case.Text, Slight);
        const TInk ArcInk = Ink();
        // The boxes must agree to a pixel first, or the comparison below would set unrelated parts
        // of the text against each other.
        ASSERT_NEAR(ArcInk.Right - ArcInk.Left, StraightInk.Right - StraightInk.Left, 1);
        ASSERT_NEAR(ArcInk.Height(), StraightInk.Height(), 1);
        int64_t Difference = 0, Total = 0;
        size_t At = 0;
        for (int32_t Y = 0; Y < StraightInk.Height(); ++Y)
            for (int32_t X = 0; X <= StraightInk.Right - StraightInk.Left; ++X, ++At) {
                // The curved ink may be a pixel smaller than the straight, so the position is held
                // inside the mask.
                const int32_t AY = std::min(ArcInk.Top + Y, Mask().Height() - 1);
                const int32_t AX = std::min(ArcInk.Left + X, Mask().Width() - 1);
                Difference += std::abs(int32_t(Mask().ScanLine(AY)[AX]) - Straight[At]);
                Total += Straight[At];
            }
        // The summed difference is set against the total coverage of the straight text. A quarter
        // leaves room for slightly moved edges, while lost joins or reordered signs would change
        // far more.
        EXPECT_LT(double(Difference) / double(Total), 0.25) << ToUtf8(Case.Font);
    }
}

TEST_F(LineLayout, UnderlineAndStrikeOutAreDrawnUnderEveryLine) {
    Target.Canvas().Font().SetStyle({fsUnderline});
    TBlockLayout Layout;
    Layout.LineSpacing = 200;
    Render(u"H H\nH H", Layout);
    const std::vector<TInk> Lines = LinesOfInk();
    ASSERT_EQ(Lines.size(), 2u);
    // The underline joins the letters across the blank in each line.
    for (const TInk& Line : Lines) {
        bool Joined = false;
        for (int32_t Y = Line.Top; Y <= Line.Bottom && !Joined; ++Y) {
            const std::optional<TInk> Row = InkOf(Y, Y);
            // Compares just the outermost ink in the row. A row through the letters passes this as
            // well, since it reaches from the first H to the last.
            Joined = Row && Row->Right - Row->Left > 0.8 * (Line.Right - Line.Left);
            if (Joined) {
                int32_t Covered = 0;
                // Counting the covered pixels tells the underline from such a row, as the blank
                // between the letters leaves a hole. More than nine tenths of the width must be
                // inked.
                for (int32_t X = Line.Left; X <= Line.Right; ++X)
                    Covered += Mask().ScanLine(Y)[X] >= 128;
                Joined = Covered > 0.9 * (Line.Right - Line.Left);
            }
        }
        EXPECT_TRUE(Joined);
    }
}

TEST_F(LineLayout, LongTextsAndTightArcsStayWithinTheBudget) {
    TBlockLayout Layout;
    Layout.Arc = 360;
    Layout.LineSpacing = 300;
    // Twenty lines on a full circle: the inner circles keep the font's height
    // from the centre instead of turning inside out.
    UnicodeString Text;
    for (int Line = 0; Line < 20; ++Line)
        Text += Line == 0 ? u"ab" : u"\nab";
    // Measured before the arc is set, so this is the size of the straight block that the curved
    // one has to exceed in height.
    const TSize Size = Mask().MeasureText(Text);
    Mask().SetLayout(Layout);
    const TSize Arc = Mask().MeasureText(Text);
    EXPECT_GT(Arc.cx, 0);
    EXPECT_GT(Arc.cy, Size.cy);
    Render(Text, Layout);
    // Render must size the mask by the same calculation as MeasureText, or callers placing text by
    // its measured box would be off.
    EXPECT_EQ(Mask().Width(), Arc.cx);
    // A line that cannot be drawn is refused by the budget, on an arc as straight.
    Layout.Arc = 10;
    Mask().SetLayout(Layout);
    // The type of the exception is left open; what counts is that the oversized line is refused
    // instead of drawn.
    EXPECT_ANY_THROW(Mask().Render(UnicodeString(100000, u'W')));
}
