/*
 * Checks how a text mask's coverage mixes a colour or a foreground bitmap into canvas pixels. The
 * fixture ties a drawer to the canvas of a 6 x 4 bitmap and blends through the drawer's blender,
 * while the mask is filled by hand so that each weight is known. The canvas brush is an input to
 * the blend: bsClear mixes over the pixels already there, bsSolid over a box of the brush colour.
 * FillBitmap leaves a solid brush behind, so a test that wants the clear one must set it after the
 * fill.
 */
#include "MaskFixtures.h"

#include "engine/EngineErrors.h"
#include "engine/MaskBlender.h"
#include "engine/TextDrawer.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// A drawer on a 6 x 4 canvas, with a mask of its own to blend.
class Blending : public testing::Test {
protected:
    Blending() : Drawer(&Canvas.Canvas()), Mask(nullptr) { FillBitmap(Canvas, 6, 4, clBlack); }
    TMaskBlender& Blend() { return Drawer.Blend(); }
    TCanvas& Target() { return Canvas.Canvas(); }

    // Must stay declared before Drawer: the drawer is built from this bitmap's canvas and, being
    // destroyed in reverse order, goes before it.
    TBitmap Canvas;
    TTextDrawer Drawer;
    TTextMask Mask;
};

} // namespace

TEST_F(Blending, ColourThroughCoverageOverTheCanvas) {
    Target().Brush().SetStyle(bsClear);
    // At alpha 100 the weight equals the coverage, and a channel becomes p + floor((s - p) * w /
    // 256). Over black, 254 gives floor(255 * 254 / 256) = 253 and 76 gives floor(75.7) = 75.
    FillMask(Mask, {{255, 254, 76, 0}});
    Blend().BlendColor(1, 2, RGB(255, 0, 255), 100, Mask);
    EXPECT_EQ(PixelAt(Canvas, 1, 2), (TBgr{255, 0, 255})); // full coverage: exact colour
    EXPECT_EQ(PixelAt(Canvas, 2, 2), (TBgr{253, 0, 253})); // 254 over black
    EXPECT_EQ(PixelAt(Canvas, 3, 2), (TBgr{75, 0, 75}));   // weight 76
    EXPECT_EQ(PixelAt(Canvas, 4, 2), (TBgr{0, 0, 0}));     // no coverage
    EXPECT_EQ(PixelAt(Canvas, 1, 1), (TBgr{0, 0, 0}));     // outside the mask
}

TEST_F(Blending, MixingRoundsTowardsMinusInfinity) {
    FillBitmap(Canvas, 6, 4, clWhite);
    Target().Brush().SetStyle(bsClear);
    // Black over white makes the difference negative: -255 * 76 / 256 = -75.7, whose floor is -76,
    // so the pixel ends at 179. Truncating towards zero would give 180.
    FillMask(Mask, {{76, 255}});
    Blend().BlendColor(0, 0, clBlack, 100, Mask);
    EXPECT_EQ(PixelAt(Canvas, 0, 0), (TBgr{179, 179, 179}));
    Blend().BlendColor(0, 1, clWhite, 50, Mask); // weight 127 over black... of white: stays
    EXPECT_EQ(PixelAt(Canvas, 1, 1), (TBgr{255, 255, 255}));
}

TEST_F(Blending, AlphaScalesTheWeight) {
    Target().Brush().SetStyle(bsClear);
    // Alpha becomes a factor of 256 first: 50 gives 128 and 255 * 128 / 256 = 127; 70 gives 179
    // and a weight of 178. The mix then rounds down once more, so white over black ends one lower,
    // at 126 and 177.
    FillMask(Mask, {{255}});
    Blend().BlendColor(0, 0, clWhite, 50, Mask); // weight 127
    EXPECT_EQ(PixelAt(Canvas, 0, 0), (TBgr{126, 126, 126}));
    Blend().BlendColor(1, 0, clWhite, 70, Mask); // weight 178
    EXPECT_EQ(PixelAt(Canvas, 1, 0), (TBgr{177, 177, 177}));
}

TEST_F(Blending, SolidBrushPutsTheTextOnAnOpaqueBox) {
    Target().Brush().SetStyle(bsSolid);
    Target().Brush().SetColor(RGB(0, 0, 200));
    // Placed at (2, 1), the 2 x 2 mask covers columns 2 to 3 and rows 1 to 2. The two box pixels
    // read below have no coverage, yet take the brush colour, and (4, 1) is the first column to
    // the right of the box.
    FillMask(Mask, {{0, 255}, {0, 0}});
    Blend().BlendColor(2, 1, clWhite, 0, Mask); // alpha 0: the box without text
    EXPECT_EQ(PixelAt(Canvas, 2, 1), (TBgr{200, 0, 0}));
    EXPECT_EQ(PixelAt(Canvas, 3, 2), (TBgr{200, 0, 0}));
    EXPECT_EQ(PixelAt(Canvas, 4, 1), (TBgr{0, 0, 0}));

    // The canvas must be black again and the brush clear, or the box from the first half would
    // hide whether the second blend wrote anything.
    FillBitmap(Canvas, 6, 4, clBlack);
    Target().Brush().SetStyle(bsClear);
    Blend().BlendColor(2, 1, clWhite, 0, Mask); // alpha 0 over the canvas: unchanged
    for (int32_t Y = 0; Y < 4; ++Y)
        for (int32_t X = 0; X < 6; ++X)
            EXPECT_EQ(PixelAt(Canvas, X, Y), (TBgr{0, 0, 0}));
}

TEST_F(Blending, BlendsAreClippedToTheCanvas) {
    Target().Brush().SetStyle(bsClear);
    // Full coverage everywhere, so each mask pixel that lands on the canvas turns white and can be
    // counted. At (-1, 2) the mask hangs over the left and bottom edges; at (5, -2) it hangs over
    // the top and right, leaving only its bottom-left pixel on the canvas.
    FillMask(Mask, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}});
    Blend().BlendColor(-1, 2, clWhite, 100, Mask);
    Blend().BlendColor(5, -2, clWhite, 100, Mask);
    int Lit = 0;
    for (int32_t Y = 0; Y < 4; ++Y)
        for (int32_t X = 0; X < 6; ++X)
            Lit += PixelAt(Canvas, X, Y).R == 255;
    EXPECT_EQ(Lit, 4 + 1); // (0..1, 2..3) and (5, 0)
    EXPECT_EQ(PixelAt(Canvas, 1, 3).R, 255);
    EXPECT_EQ(PixelAt(Canvas, 5, 0).R, 255);
}

TEST_F(Blending, ForegroundThroughCoverage) {
    Target().Brush().SetStyle(bsClear);
    FillMask(Mask, {{255, 128, 0}});
    // The foreground needs the mask's size, 3 x 1, and 24 bits. Its colour reads back as blue 200,
    // green 100, red 0; weight 128 is exactly half, giving 100, 50, 0.
    FillBitmap(Blend().ForeBmp(), 3, 1, RGB(0, 100, 200));
    Blend().BlendForeground(0, 0, 100, Mask);
    EXPECT_EQ(PixelAt(Canvas, 0, 0), (TBgr{200, 100, 0}));
    EXPECT_EQ(PixelAt(Canvas, 1, 0), (TBgr{100, 50, 0}));
    EXPECT_EQ(PixelAt(Canvas, 2, 0), (TBgr{0, 0, 0}));
}

TEST_F(Blending, ForegroundMustMatchTheMaskIn24Bits) {
    Target().Brush().SetStyle(bsClear);
    FillMask(Mask, {{255, 255}});
    // Three pixels wide against a mask of two: the wrong size alone is enough for the error.
    FillBitmap(Blend().ForeBmp(), 3, 1, clWhite);
    EXPECT_THROW(Blend().BlendForeground(0, 0, 100, Mask), EInvalidForeBmp);

    FillBitmap(Blend().ForeBmp(), 2, 1, clWhite);
    // The size now fits, so only the format can be at fault. It has to be changed after
    // FillBitmap, which sets 24 bits itself.
    Blend().ForeBmp().SetPixelFormat(pf32bit);
    try {
        Blend().BlendForeground(0, 0, 100, Mask);
        FAIL() << "no error";
    } catch (const EInvalidForeBmp& E) {
        EXPECT_STREQ(E.what(), "Invalid foreground bitmap!");
    }
    // The error comes before any pixel is written, so the canvas is still black.
    EXPECT_EQ(PixelAt(Canvas, 0, 0), (TBgr{0, 0, 0}));

    // The foreground is still 2 x 1 in 32 bits here. Only once it is empty and 24-bit as well does
    // the blend go through, with nothing to draw.
    Mask.SetSize(0, 0); // an empty mask draws nothing but is still checked
    EXPECT_THROW(Blend().BlendForeground(0, 0, 100, Mask), EInvalidForeBmp);
    Blend().ForeBmp().SetSize(0, 0);
    Blend().ForeBmp().SetPixelFormat(pf24bit);
    Blend().BlendForeground(0, 0, 100, Mask);
    Blend().BlendColor(0, 0, clWhite, 100, Mask);
    EXPECT_EQ(PixelAt(Canvas, 0, 0), (TBgr{0, 0, 0}));
}

TEST(MaskBlender, WithoutCanvasBlendsDoNothing) {
    TTextDrawer Drawer(nullptr);
    TTextMask Mask(nullptr);
    FillMask(Mask, {{255}});
    // Against a 1 x 1 mask this 5 x 5 foreground would raise EInvalidForeBmp on a real canvas, so
    // a silent return shows that the missing canvas is noticed before the size is checked. The
    // test has no expectations of its own: it passes when no call throws.
    FillBitmap(Drawer.Blend().ForeBmp(), 5, 5, clWhite); // does not fit, and need not
    Drawer.Blend().BlendColor(0, 0, clWhite, 100, Mask);
    Drawer.Blend().BlendForeground(0, 0, 100, Mask);
    TMaskBlender Orphan(nullptr);
    Orphan.BlendForeground(0, 0, 100, Mask);
}

TEST(MaskBlender, AssignCopiesTheForegroundOnly) {
    TMaskBlender Source(nullptr);
    FillBitmap(Source.ForeBmp(), 2, 2, clRed);
    TMaskBlender Copy(nullptr);
    Copy.Assign(&Source);
    // Repainting the source after the copy shows that the two foregrounds do not share pixels: the
    // copy stays red, which reads as {0, 0, 255} in blue, green, red order.
    FillBitmap(Source.ForeBmp(), 2, 2, clBlue);
    EXPECT_EQ(PixelAt(Copy.ForeBmp(), 1, 1), (TBgr{0, 0, 255}));

    TTextMask Mask(nullptr);
    EXPECT_THROW(Copy.Assign(&Mask), EConvertError);
}

// The span loops skip eight uncovered pixels at a time; lit pixels at every
// position of a long row must still be blended.
TEST(MaskBlender, EveryPositionOfALongRowIsBlended) {
    // A width of 37 is four runs of eight and a tail of five, so the lit pixel visits each place
    // within a run as well as the leftover pixels at the end.
    TBitmap Canvas;
    FillBitmap(Canvas, 37, 1, clBlack);
    Canvas.Canvas().Brush().SetStyle(bsClear);
    TTextDrawer Drawer(&Canvas.Canvas());
    for (int32_t Lit = 0; Lit < 37; ++Lit) {
        TTextMask Mask(nullptr);
        Mask.SetSize(37, 1);
        // The row is zeroed by hand so that the lit pixel is the only coverage, whatever SetSize
        // left there.
        std::fill_n(Mask.ScanLine(0), 37, uint8_t(0));
        Mask.ScanLine(0)[Lit] = 255;
        FillBitmap(Canvas, 37, 1, clBlack);
        Canvas.Canvas().Brush().SetStyle(bsClear);
        Drawer.Blend().BlendColor(0, 0, clWhite, 100, Mask);
        for (int32_t X = 0; X < 37; ++X)
            ASSERT_EQ(PixelAt(Canvas, X, 0).G, X == Lit ? 255 : 0) << Lit << " " << X;
    }
}

// A 24-bit canvas is blended in place, any other through the work bitmap; both
// must give the same pixels, clipped alike, over either brush.
TEST(MaskBlender, InPlaceAndWorkBitmapBlendsAgree) {
    TTextMask Mask(nullptr);
    FillMask(Mask, {{0, 76, 128, 255}, {254, 1, 0, 200}, {30, 0, 255, 90}});
    for (TBrushStyle Brush : {bsClear, bsSolid})
        for (const TPoint At : {TPoint{1, 1}, TPoint{-2, 3}, TPoint{4, -1}}) {
            // Indexed by pixel format, then row, then column.
            TBgr Results[2][5][6];
            int Index = 0;
            for (TPixelFormat Format : {pf24bit, pf32bit}) {
                TBitmap Canvas;
                Canvas.SetPixelFormat(Format);
                Canvas.SetSize(6, 5);
                for (int32_t Y = 0; Y < 5; ++Y)
                    for (int32_t X = 0; X < 6; ++X) {
                        // Each pixel gets its own colour, so a blend that reads or writes one row
                        // or column off shows up as a difference. The largest values, 5 * 40 and 4
                        // * 50, still fit a byte.
                        Canvas.Canvas().Brush().SetColor(RGB(uint8_t(X * 40), uint8_t(Y * 50), 90));
                        Canvas.Canvas().FillRect(Bounds(X, Y, 1, 1));
                    }
                Canvas.Canvas().Brush().SetColor(RGB(10, 200, 30));
                Canvas.Canvas().Brush().SetStyle(Brush);
                TTextDrawer Drawer(&Canvas.Canvas());
                Drawer.Blend().BlendColor(At.X, At.Y, RGB(250, 20, 120), 70, Mask);
                FillBitmap(Drawer.Blend().ForeBmp(), 4, 3, RGB(5, 60, 230));
                Canvas.Canvas().Brush().SetStyle(Brush);
                // X and Y are swapped on purpose of coverage: (-2, 3) becomes (3, -2), so the
                // foreground blend is clipped at other edges than the colour blend before it.
                Drawer.Blend().BlendForeground(At.Y, At.X, 90, Mask);
                for (int32_t Y = 0; Y < 5; ++Y)
                    for (int32_t X = 0; X < 6; ++X) {
                        // PixelAt steps three bytes a pixel and would misread the 32-bit canvas,
                        // so the step follows the format. Only blue, green and red are compared,
                        // not the fourth byte.
                        const uint8_t* P = Canvas.ScanLine(Y) + X * BytesPerPixel(Format);
                        Results[Index][Y][X] = TBgr{P[0], P[1], P[2]};
                    }
                ++Index;
            }
            for (int32_t Y = 0; Y < 5; ++Y)
                for (int32_t X = 0; X < 6; ++X)
                    EXPECT_EQ(Results[0][Y][X], Results[1][Y][X])
                        << int(Brush) << " at " << At.X << "," << At.Y << ": " << X << "," << Y;
        }
}
