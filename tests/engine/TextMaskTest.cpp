/*
 * Exercises the coverage mask alone and through the drawer that owns it: row addressing, quality
 * and scale, copying, measuring, and rendering whole, in parts or in bands. Some tests build a
 * mask without a canvas; the fixture ties a drawer to a bitmap's canvas, so a font set on that
 * canvas governs the next measurement or render. The band tests first render under the full pixel
 * limit, copy the result, and then compare renders under smaller limits with it. The limit and the
 * font persist between renders, so the order of the setters matters.
 */
#include "MaskFixtures.h"

#include "engine/EngineErrors.h"
#include "engine/TextDrawer.h"
#include "engine/TextGeometry.h"
#include "engine/TextMask.h"
#include "platform/Brush.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

class MaskWithCanvas : public testing::Test {
protected:
    MaskWithCanvas() : Drawer(&Target.Canvas()) {
        Target.Canvas().Font().SetName(u"Arial");
        Target.Canvas().Font().SetSize(33);
    }
    TTextMask& Mask() { return Drawer.Mask(); }

    // Reads through ScanLine up to Width, so the padding that fills a row up to its stride is left
    // out. The width must be above 0, as max_element over an empty row has no element to return.
    uint8_t MaxCoverage() {
        uint8_t Max = 0;
        for (int32_t Y = 0; Y < Mask().Height(); ++Y) {
            const uint8_t* Row = Mask().ScanLine(Y);
            Max = std::max(Max, *std::max_element(Row, Row + Mask().Width()));
        }
        return Max;
    }

    // Declared before Drawer, whose constructor takes this bitmap's canvas: members are built in
    // declaration order and destroyed in reverse, so the canvas outlives the drawer.
    TBitmap Target;
    TTextDrawer Drawer;
};

} // namespace

TEST(TextMask, ScanLineOutsideTheRowsRaisesInvalidLine) {
    TTextMask Mask(nullptr);
    // A new mask has no rows, so even row 0 is out of range.
    EXPECT_THROW(Mask.ScanLine(0), EInvalidLine);
    Mask.SetSize(5, 3);
    EXPECT_THROW(Mask.ScanLine(-1), EInvalidLine);
    EXPECT_THROW(Mask.ScanLine(3), EInvalidLine);
    try {
        Mask.ScanLine(3);
    } catch (const EInvalidLine& E) {
        EXPECT_STREQ(E.what(), "Invalid line!");
    }
    // Rows are stored bottom-up: the last of the three rows starts the buffer and row 0 lies at
    // its far end.
    EXPECT_EQ(Mask.ScanLine(2), Mask.Buffer());
    // ScanLineOf does the same row arithmetic on a buffer passed in, so given the mask's own
    // buffer it must arrive at ScanLine's address.
    EXPECT_EQ(Mask.ScanLineOf(0, const_cast<uint8_t*>(Mask.Buffer())), Mask.ScanLine(0));
}

TEST(TextMask, RowStrideRoundsTheWidthUpToFour) {
    TTextMask Mask(nullptr);
    for (const auto& [Width, Stride] : {std::pair{5, 8}, {8, 8}, {9, 12}}) {
        Mask.SetSize(Width, 2);
        EXPECT_EQ(Mask.RowStride(), Stride);
        // Positive because of the bottom-up order: row 0 lies one stride after row 1 in memory, 8
        // bytes for a width of 5.
        EXPECT_EQ(Mask.ScanLine(0) - Mask.ScanLine(1), Stride);
    }
}

TEST(TextMask, QualitySetsTheScale) {
    TTextMask Mask(nullptr);
    EXPECT_EQ(Mask.Quality(), aqNormal);
    EXPECT_EQ(Mask.Scale(), 3);
    // aqNone and aqBest share scale 1, so the scale does not tell them apart; the number of
    // coverage levels does, as a later test checks.
    for (const auto& [Quality, Scale] :
         {std::pair{aqHigh, 4}, {aqNormal, 3}, {aqLow, 2}, {aqNone, 1}, {aqBest, 1}}) {
        Mask.SetQuality(Quality);
        EXPECT_EQ(Mask.Scale(), Scale);
    }
}

TEST(TextMask, WithoutOwnerCanvasNothingIsMeasuredOrRendered) {
    TTextDrawer Drawer(nullptr);
    TTextMask& Mask = Drawer.Mask();
    FillMask(Mask, {{1, 2}, {3, 4}});
    // Both start with values that would betray a wrong result: Size has to be overwritten with
    // zeros, while Origin has to stay as passed.
    TPoint Origin{7, 8};
    TSize Size{1, 1};
    Mask.MeasureRotated(u"Text", Origin, Size);
    EXPECT_EQ(Size, (TSize{0, 0}));
    EXPECT_EQ(Origin, (TPoint{7, 8}));
    Mask.Render(u"Text");
    EXPECT_EQ(Mask.Width(), 2);
    EXPECT_EQ(Mask.ScanLine(1)[1], 4);
}

TEST(TextMask, AssignCopiesSizeQualityAndCoverageDeeply) {
    TTextMask Source(nullptr);
    Source.SetQuality(aqHigh);
    FillMask(Source, {{1, 2, 3}, {4, 5, 6}});
    TTextMask Copy(nullptr);
    Copy.Assign(&Source);
    EXPECT_EQ(Copy.Width(), 3);
    EXPECT_EQ(Copy.Height(), 2);
    EXPECT_EQ(Copy.Quality(), aqHigh);
    EXPECT_EQ(Copy.Scale(), 4);
    EXPECT_EQ(Copy.RowStride(), 4);
    // Writes to the copy and reads the source back; shared storage would show 99 there instead of
    // 1.
    Copy.ScanLine(0)[0] = 99;
    EXPECT_EQ(Source.ScanLine(0)[0], 1);
    EXPECT_EQ(Copy.ScanLine(1)[2], 6);

    TBrush Brush;
    EXPECT_THROW(Copy.Assign(&Brush), EConvertError);
}

TEST_F(MaskWithCanvas, RenderFillsAMaskOfTheMeasuredSizeAtEachQuality) {
    // At aqNormal the highest coverage is 254, not 255, so a search for wholly covered pixels has
    // to accept 254 as well.
    for (const auto& [Quality, Full] :
         {std::pair{aqHigh, 255}, {aqNormal, 254}, {aqLow, 255}, {aqNone, 255}, {aqBest, 255}}) {
        Drawer.SetQuality(Quality);
        const TSize Size = Mask().MeasureText(u"Tessavane");
        Mask().Render(u"Tessavane");
        EXPECT_EQ(Mask().Width(), Size.cx);
        EXPECT_EQ(Mask().Height(), Size.cy);
        EXPECT_EQ(MaxCoverage(), Full) << int(Quality);
        // The raster is Scale times as wide as the mask, its rows padded to four bytes: a width of
        // 101 at scale 3 gives 303, padded to 304.
        EXPECT_EQ(Mask().RasterStride(), (Size.cx * Mask().Scale() + 3) / 4 * 4);
    }
}

TEST_F(MaskWithCanvas, TheBestQualityCarriesAtLeast64CoverageLevelsAtTheEdges) {
    Target.Canvas().Font().SetSize(72);
    // Seventeen is what 4 x 4 on-or-off samples can give, from 0 to 16 covered; one such sample
    // gives two. aqBest also works at scale 1, so its many levels cannot come from averaging
    // samples.
    for (const auto& [Quality, Fewest, Most] :
         {std::tuple{aqBest, 64, 256}, {aqHigh, 2, 17}, {aqNormal, 2, 17}, {aqNone, 1, 2}}) {
        Drawer.SetQuality(Quality);
        Mask().Render(u"Sog");
        // Indexed by coverage value, so the count below is of distinct values, the empty
        // background's 0 included.
        bool Seen[256] = {};
        for (int32_t Y = 0; Y < Mask().Height(); ++Y)
            for (int32_t X = 0; X < Mask().Width(); ++X)
                Seen[Mask().ScanLine(Y)[X]] = true;
        const int32_t Levels = int32_t(std::count(std::begin(Seen), std::end(Seen), true));
        EXPECT_GE(Levels, Fewest) << int(Quality);
        EXPECT_LE(Levels, Most) << int(Quality);
    }
}

TEST_F(MaskWithCanvas, MeasuresTheSupersampledTextScaledDown) {
    Drawer.SetQuality(aqHigh);
    TLogFont Scaled = Target.Canvas().Font().LogFont();
    Scaled.Height *= 4;
    const TSize Big = TextExtentOf(Scaled, u"Tessavane");
    // Adding 3 before dividing by 4 rounds up, so a started pixel is kept: 101 work pixels become
    // 26.
    EXPECT_EQ(Mask().MeasureText(u"Tessavane"), (TSize{(Big.cx + 3) / 4, (Big.cy + 3) / 4}));
}

TEST_F(MaskWithCanvas, ItalicTextIsWidenedByThreeTenthsOfACharacter) {
    Target.Canvas().Font().SetStyle({fsItalic});
    TLogFont Scaled = Target.Canvas().Font().LogFont();
    // The test relies on the default quality, aqNormal, for the factor 3 used here and in the
    // scaling down.
    Scaled.Height *= 3;
    const TSize Unwidened = ScaleDownExtent(TextExtentOf(Scaled, u"Tessavane"), 3);
    const TSize Italic = Mask().MeasureText(u"Tessavane");
    // 9 is the number of characters in the text. A width of 180 would be 20 a character, widened
    // by 6 to 186.
    EXPECT_EQ(Italic.cx, WidenItalic(Unwidened.cx, 9));
    EXPECT_GT(Italic.cx, Unwidened.cx);
    EXPECT_EQ(Italic.cy, Unwidened.cy);
}

TEST_F(MaskWithCanvas, RotatedTextGetsTheRotatedBoxAndIsDrawnInsideIt) {
    // Measured while the font is still upright, as this is the box that RotatedBounds turns below.
    const TSize Plain = Mask().MeasureText(u"Tessavane");
    TLogFont Font = Target.Canvas().Font().LogFont();
    // Escapement counts tenths of a degree, so 900 is the quarter turn passed to RotatedBounds as
    // pi / 2.
    Font.Escapement = 900;
    Target.Canvas().Font().SetLogFont(Font);
    TPoint Origin;
    TSize Rotated;
    Mask().MeasureRotated(u"Tessavane", Origin, Rotated);
    const TRotatedBox Expected = RotatedBounds(Plain, std::numbers::pi / 2);
    EXPECT_EQ(Rotated, Expected.Size);
    EXPECT_EQ(Origin, Expected.Origin);
    EXPECT_NEAR(Rotated.cx, Plain.cy, 1);
    EXPECT_NEAR(Rotated.cy, Plain.cx, 1);

    Mask().Render(u"Tessavane");
    ASSERT_EQ(Mask().Width(), Rotated.cx);
    ASSERT_EQ(Mask().Height(), Rotated.cy);
    // The ink fills the box: lit rows near its top and its bottom.
    const auto RowLit = [&](int32_t Y) {
        const uint8_t* Row = Mask().ScanLine(Y);
        return *std::max_element(Row, Row + Mask().Width()) > 128;
    };
    int32_t First = 0, Last = Mask().Height() - 1;
    // Both searches stop at the far side when no row is lit. A blank mask then ends with First at
    // Height and Last at 0, and both checks below fail for a mask taller than 10 rows.
    while (First < Mask().Height() && !RowLit(First))
        ++First;
    while (Last > 0 && !RowLit(Last))
        --Last;
    EXPECT_LT(First, 10);
    EXPECT_GT(Last, Mask().Height() - 10);
}

// Texts past the pixel budget are refused before anything is drawn; the mask
// keeps what it held.
TEST_F(MaskWithCanvas, TextsPastThePixelBudgetAreRefused) {
    Mask().Render(u"Tessavane");
    const int32_t Width = Mask().Width(), Height = Mask().Height();
    const UnicodeString Long(20000, u'W');
    const struct {
        TAAQuality Quality;
        int32_t Size;
    } Cases[] = {{aqHigh, 200}, {aqNone, 1000}};
    // One case goes past the budget with supersampling and one at scale 1 with a larger font, so
    // the refusal does not hinge on the scale alone.
    for (const auto& Case : Cases) {
        Mask().SetQuality(Case.Quality);
        Target.Canvas().Font().SetSize(Case.Size);
        try {
            Mask().Render(Long);
            FAIL() << "rendered at size " << Case.Size;
        } catch (const ETextTooLarge& Error) {
            EXPECT_STREQ(Error.what(), "The text is too large to draw at this size.");
        }
        // Compared with the size from before the loop: the refused render must not have resized
        // the mask, although quality and font have changed.
        EXPECT_EQ(Mask().Width(), Width);
        EXPECT_EQ(Mask().Height(), Height);
    }
    Mask().SetQuality(aqHigh);
    Target.Canvas().Font().SetSize(33);
    Mask().Render(UnicodeString(500, u'W')); // a long text within the budget
    EXPECT_GT(Mask().Width(), 500 * 20);
}

// A text drawn band by band gives the same coverage, byte for byte, as the
// same text drawn whole: every band draws it again shifted up by whole rows,
// on a raster reaching a margin beyond the band. Only a smoothed underline
// crossing a band's edge may differ by a level or three along its length, as
// Qt clips a line to the raster before it smooths it.
// A part of the mask, drawn whole or band by band, holds the whole render's
// pixels at its place; a part beyond the mask is cut to it.
TEST_F(MaskWithCanvas, APartRenderEqualsItsPlaceInTheWholeRender) {
    Target.Canvas().Font().SetSize(16);
    const UnicodeString Text = u"Tessavane\nof the Marble Hall";
    for (const TAAQuality Quality : {aqNormal, aqBest}) {
        Drawer.SetQuality(Quality);
        // With the limit at MaxWorkPixels the text is drawn whole. The loops below leave a smaller
        // limit behind, so it has to be reset for each quality.
        Mask().SetMaxBandPixels(TTextMask::MaxWorkPixels);
        Mask().Render(Text);
        const int32_t Width = Mask().Width(), Height = Mask().Height();
        // Copied out because the part renders reuse the mask. Stored top-down without padding, so
        // Whole[Y][X] is the pixel at (X, Y).
        std::vector<std::vector<uint8_t>> Whole;
        for (int32_t Y = 0; Y < Height; ++Y)
            Whole.emplace_back(Mask().ScanLine(Y), Mask().ScanLine(Y) + Width);
        const TRect Parts[] = {Rect(0, 0, Width / 3, Height), Rect(Width / 3, 3, Width / 2, 9),
                               Rect(Width - 5, Height / 2, Width + 40, Height + 9),
                               Rect(0, 5, Width, Height - 3)};
        // The smaller limit below holds two mask rows and a margin on either side: at scale 3, 2 x
        // 3 work rows plus twice BandMargin, each WorkWidth pixels long.
        const int64_t WorkWidth = int64_t(Width) * Mask().Scale();
        for (const TRect& Part : Parts)
            for (const int64_t Band :
                 {TTextMask::MaxWorkPixels,
                  WorkWidth * (2 * Mask().Scale() + 2 * TTextMask::BandMargin)}) {
                Mask().SetMaxBandPixels(Band);
                Mask().RenderPart(Text, Part);
                // Cutting the right and bottom sides is enough here, as none of the parts starts
                // left of or above the mask.
                const TRect Cut = Rect(Part.Left, Part.Top, std::min(Part.Right, Width),
                                       std::min(Part.Bottom, Height));
                ASSERT_EQ(Mask().Width(), Cut.Width());
                ASSERT_EQ(Mask().Height(), Cut.Height());
                // Counted rather than asserted pixel by pixel, so a failure tells how much of the
                // part differs.
                int32_t Differing = 0;
                for (int32_t Y = 0; Y < Cut.Height(); ++Y)
                    for (int32_t X = 0; X < Cut.Width(); ++X)
                        Differing += Mask().ScanLine(Y)[X] !=
                                     Whole[size_t(Y + Cut.Top)][size_t(X + Cut.Left)];
                EXPECT_EQ(Differing, 0) << "quality " << int(Quality) << ", part at " << Part.Left
                                        << "," << Part.Top << ", band " << Band;
            }
    }
}

TEST_F(MaskWithCanvas, ABandedRenderEqualsTheWholeRender) {
    // Arc is in degrees but Escapement in tenths of one: 300 and 450 turn the text by 30 and 45
    // degrees.
    const struct {
        const char* Name;
        const char16_t* Text;
        int32_t Arc;
        int32_t Escapement;
        bool Underline;
        int32_t Levels; // the most a pixel may differ
    } Cases[] = {
        {"straight", u"Tessavane", 0, 0, false, 0},
        {"lines underlined", u"Tess\navane", 0, 0, true, 0},
        {"rotated", u"Tessavane", 0, 300, false, 0},
        {"arc 180", u"Tessavane", 180, 0, false, 0},
        {"arc 360", u"Tessavane", 360, 0, false, 0},
        {"arc -120, two lines, rotated", u"Tessa\nvane", -120, 450, false, 0},
        {"arc 360 underlined", u"Tessavane", 360, 0, true, 3},
        {"rotated underlined", u"Tessavane", 0, 450, true, 3},
    };
    Target.Canvas().Font().SetSize(16);
    for (const auto& Case : Cases) {
        TBlockLayout Layout;
        Layout.Arc = Case.Arc;
        Mask().SetLayout(Layout);
        // Starts from the font the previous case left on the canvas, so Escapement and Underline
        // are both written each time, even when they are 0 and false.
        TLogFont Font = Target.Canvas().Font().LogFont();
        Font.Escapement = Case.Escapement;
        Font.Underline = Case.Underline;
        Target.Canvas().Font().SetLogFont(Font);
        for (const TAAQuality Quality : {aqHigh, aqNormal, aqLow, aqNone, aqBest}) {
            Drawer.SetQuality(Quality);
            Mask().SetMaxBandPixels(TTextMask::MaxWorkPixels);
            Mask().Render(Case.Text);
            const int32_t Width = Mask().Width(), Height = Mask().Height();
            // A mask of seven rows or fewer would fit into the largest band below, and that render
            // would not be split.
            ASSERT_GT(Height, 7);
            // Taken with its row padding. Equal offsets mean equal pixels later because width and
            // height, and with them the stride, are asserted to match first.
            const std::vector<uint8_t> Whole(Mask().Buffer(),
                                             Mask().Buffer() + Mask().BufferSize());
            const int64_t WorkWidth = int64_t(Width) * Mask().Scale();
            // The pixel limit that just holds this many mask rows: at scale 4, three rows need 12
            // work rows plus a margin above and below.
            const auto BandOf = [&](int32_t Rows) {
                return WorkWidth * (Rows * Mask().Scale() + 2 * TTextMask::BandMargin);
            };
            // One row a band, a few, and a band that is not a whole number of rows.
            for (const int64_t Band : {BandOf(1), BandOf(3), BandOf(7) + WorkWidth}) {
                Mask().SetMaxBandPixels(Band);
                Mask().Render(Case.Text);
                ASSERT_EQ(Mask().Width(), Width);
                ASSERT_EQ(Mask().Height(), Height);
                int32_t Most = 0;
                // The bytes are promoted to int before the subtraction, so a darker pixel gives a
                // negative difference and abs sees its true size.
                for (size_t At = 0; At < Whole.size(); ++At)
                    Most = std::max(Most, std::abs(Whole[At] - Mask().Buffer()[At]));
                EXPECT_LE(Most, Case.Levels) << Case.Name << ", quality " << int(Quality)
                                             << ", a band of " << Band << " pixels";
            }
        }
    }
    // A band that cannot hold one mask row's work rows and its margins is refused.
    Drawer.SetQuality(aqHigh);
    Mask().SetMaxBandPixels(TTextMask::MaxWorkPixels);
    Mask().Render(u"Tessavane");
    // Makes sure the text needs more than one band's height; a mask that fitted whole would leave
    // the refusal untested.
    ASSERT_GT(Mask().Height() * Mask().Scale(), Mask().Scale() + 2 * TTextMask::BandMargin);
    // One pixel less than a single mask row with both margins takes, the largest limit that must
    // still be refused.
    Mask().SetMaxBandPixels(int64_t(Mask().Width()) * Mask().Scale() *
                                (Mask().Scale() + 2 * TTextMask::BandMargin) -
                            1);
    EXPECT_THROW(Mask().Render(u"Tessavane"), ETextTooLarge);
}
