/*
 * Measures and draws real text through TTextDrawer and looks at the pixels that result. The
 * fixture draws as a caller would: measure the text, render it into the drawer's mask, then blend
 * that mask onto the canvas. FindInk reduces the bitmap to the bounds of its non-white pixels,
 * which are compared with the measured extent. Exact pixels are not compared, so the limits are
 * loose.
 */
#include "MaskFixtures.h"

#include "engine/MaskBlender.h"
#include "engine/TextDrawer.h"

#include <gtest/gtest.h>

namespace {

struct InkBox {
    // The starting values lie beyond any pixel, so the first ink found replaces all four. Right
    // and Bottom are inclusive, and stay -1 when there is no ink.
    int32_t Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    int32_t Dark = 0; // pixels at or below grey 64
};

InkBox FindInk(const TBitmap& Bitmap) {
    InkBox Box;
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
        for (int32_t X = 0; X < Bitmap.Width(); ++X) {
            const TBgr P = PixelAt(Bitmap, X, Y);
            // Anything short of pure white counts, including the faint edges of smoothed glyphs.
            if (P == TBgr{255, 255, 255})
                continue;
            Box.Left = std::min(Box.Left, X);
            Box.Right = std::max(Box.Right, X);
            Box.Top = std::min(Box.Top, Y);
            Box.Bottom = std::max(Box.Bottom, Y);
            // Black over white keeps the three channels equal, so green alone gives the grey
            // level.
            Box.Dark += P.G <= 64;
        }
    return Box;
}

// "Tessavane" in Arial 33, black on white, drawn as the engine draws a text
// without effects: render the mask, blend it in the font colour.
class PlainText : public testing::Test {
protected:
    PlainText() : Drawer(&Target.Canvas()) {
        FillBitmap(Target, 592, 163, clWhite);
        // Has to follow FillBitmap, which leaves a solid brush; with that the text would sit on an
        // opaque box.
        Target.Canvas().Brush().SetStyle(bsClear);
        Target.Canvas().Font().SetName(u"Arial");
        Target.Canvas().Font().SetSize(33);
        Target.Canvas().Font().SetColor(clBlack);
    }
    // Returns the top-left corner it used, so tests can place the measured box. The centring
    // assumes the 592 x 163 size set in the constructor.
    TPoint DrawCentred(const UnicodeString& Text) {
        const TSize Extent = Drawer.TextExtent(Text);
        const TPoint At{(592 - Extent.cx) / 2, (163 - Extent.cy) / 2};
        // The blend reads whatever the mask holds, so rendering must come first.
        Drawer.Mask().Render(Text);
        Drawer.Blend().BlendColor(At.X, At.Y, Target.Canvas().Font().Color(), 100, Drawer.Mask());
        return At;
    }

    TBitmap Target;
    TTextDrawer Drawer;
};

} // namespace

TEST(TextDrawer, WithoutCanvasEveryTextMeasuresZero) {
    TTextDrawer Drawer(nullptr);
    EXPECT_EQ(Drawer.TextExtent(u"Tessavane"), (TSize{0, 0}));
    EXPECT_EQ(Drawer.TextWidth(u"Tessavane"), 0);
    EXPECT_EQ(Drawer.TextHeight(u"Tessavane"), 0);
}

TEST(TextDrawer, QualityIsTheMasks) {
    TTextDrawer Drawer(nullptr);
    EXPECT_EQ(Drawer.Quality(), aqNormal);
    Drawer.SetQuality(aqLow);
    // The setting is kept by the mask, not by the drawer; aqLow means two raster pixels per mask
    // pixel in each direction.
    EXPECT_EQ(Drawer.Mask().Quality(), aqLow);
    EXPECT_EQ(Drawer.Mask().Scale(), 2);
}

TEST(TextDrawer, FreeingTheDrawerLeavesTheCanvasUsable) {
    TBitmap Target;
    FillBitmap(Target, 4, 4, clWhite);
    {
        TTextDrawer Drawer(&Target.Canvas());
        Drawer.Mask().Render(u"x");
    }
    Target.Canvas().FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(PixelAt(Target, 3, 3), (TBgr{255, 255, 255}));
}

TEST_F(PlainText, WidthAndHeightAreTheExtents) {
    const TSize Extent = Drawer.TextExtent(u"Tessavane");
    EXPECT_EQ(Drawer.TextWidth(u"Tessavane"), Extent.cx);
    EXPECT_EQ(Drawer.TextHeight(u"Tessavane"), Extent.cy);
}

TEST_F(PlainText, InkStaysInsideTheMeasuredBox) {
    const TSize Extent = Drawer.TextExtent(u"Tessavane");
    const TPoint At = DrawCentred(u"Tessavane");
    const InkBox Ink = FindInk(Target);
    // Without this check an empty bitmap would pass the upper bounds, since Right and Bottom would
    // still be -1.
    ASSERT_GE(Ink.Right, 0) << "nothing drawn";
    EXPECT_GE(Ink.Left, At.X);
    EXPECT_GE(Ink.Top, At.Y);
    // Strictly less, because Right is the last inked column while At.X + Extent.cx is the first
    // one outside the box.
    EXPECT_LT(Ink.Right, At.X + Extent.cx);
    EXPECT_LT(Ink.Bottom, At.Y + Extent.cy);
    // The glyphs span most of the box and have solid strokes.
    EXPECT_GT(Ink.Right - Ink.Left, Extent.cx * 8 / 10);
    EXPECT_GT(Ink.Bottom - Ink.Top, Extent.cy / 2);
    EXPECT_GT(Ink.Dark, 500);
}

TEST_F(PlainText, RotationTurnsTheBox) {
    const TSize Upright = Drawer.TextExtent(u"Tessavane");
    TLogFont Font = Target.Canvas().Font().LogFont();
    // Escapement counts tenths of a degree, so 900 is a quarter turn, and width and height trade
    // places to within a pixel of rounding.
    Font.Escapement = 900;
    Target.Canvas().Font().SetLogFont(Font);
    const TSize Turned = Drawer.TextExtent(u"Tessavane");
    EXPECT_NEAR(Turned.cx, Upright.cy, 1);
    EXPECT_NEAR(Turned.cy, Upright.cx, 1);

    // A taller bitmap, because the text now needs its former width as height, starting at row 50.
    // The refill also makes the brush solid, so it is cleared again.
    FillBitmap(Target, 592, 400, clWhite);
    Target.Canvas().Brush().SetStyle(bsClear);
    Drawer.Mask().Render(u"Tessavane");
    Drawer.Blend().BlendColor(100, 50, clBlack, 100, Drawer.Mask());
    const InkBox Ink = FindInk(Target);
    EXPECT_GE(Ink.Left, 100);
    EXPECT_GE(Ink.Top, 50);
    EXPECT_LT(Ink.Right, 100 + Turned.cx);
    EXPECT_LT(Ink.Bottom, 50 + Turned.cy);
    EXPECT_GT(Ink.Bottom - Ink.Top, Turned.cy * 8 / 10); // now it runs down the page
    EXPECT_LT(Ink.Right - Ink.Left, Turned.cx);
}
