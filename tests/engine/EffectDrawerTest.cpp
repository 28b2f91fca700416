/*
 * Draws text effects onto a small white bitmap and compares single pixels, box sizes and canvas
 * state with worked values. The fixture binds the drawer to the target's canvas, and the drawer
 * tests change settings through Effect() before taking one of two paths. Some size the mask by
 * hand and call a single fill step, then read the result from Fore(). Others go through TextExtent
 * or TextOut and look at the target, the mask or the canvas's font and brush. The icon and tile
 * tests call the graphic functions directly on a surface of their own.
 */
#include "MaskFixtures.h"

#include "engine/EffectDrawer.h"
#include "engine/EngineErrors.h"
#include "engine/GraphicDrawing.h"
#include "engine/MaskBlender.h"
#include "engine/Random.h"
#include "platform/Graphic.h"
#include "platform/pictures/Picture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EffectDrawing : public testing::Test {
protected:
    // The brush is cleared after FillBitmap, and the shadow test repeats that order after each
    // refill.
    EffectDrawing() : Drawer(&Target.Canvas()) {
        FillBitmap(Target, 300, 120, clWhite);
        Target.Canvas().Brush().SetStyle(bsClear);
        Target.Canvas().Font().SetName(u"Arial");
        Target.Canvas().Font().SetSize(33);
        Target.Canvas().Font().SetColor(clBlack);
    }
    TTextEffect& Effect() { return Drawer.Effect(); }
    TBitmap& Fore() { return Drawer.Blend().ForeBmp(); }

    // Every column of the foreground's first row, one channel.
    std::vector<int> ForeColumns(int32_t Row = 0) {
        // Green stands for the whole pixel here, which is enough for the grey ramps the gradient
        // test compares.
        std::vector<int> Values;
        for (int32_t X = 0; X < Fore().Width(); ++X)
            Values.push_back(PixelAt(Fore(), X, Row).G);
        return Values;
    }

    // Looks at green alone, so it suits grey drawing. A white background already gives 255, so the
    // result tells something about the drawing only over a dark one.
    uint8_t Brightest() {
        uint8_t Max = 0;
        for (int32_t Y = 0; Y < Target.Height(); ++Y)
            for (int32_t X = 0; X < Target.Width(); ++X)
                Max = std::max(Max, PixelAt(Target, X, Y).G);
        return Max;
    }

    // Only sets the picture. Callers still have to enable the texture and pick a mode, in either
    // order.
    void SetTexture(const QImage& Image) {
        TGraphic Graphic;
        Graphic.SetImage(Image);
        Effect().Texture().Picture().SetGraphic(&Graphic);
    }

    // Members are built in this order and destroyed in reverse, so the canvas exists before the
    // drawer takes its address and outlives it.
    TBitmap Target;
    TEffectDrawer Drawer;
};

// A picture whose pixel (x, y) has red 20 x and green 20 y (+ 10).
QImage Numbered(int Width, int Height) {
    // Pixel (2, 1) gets red 40 and green 30. The added 10 keeps row 0 apart from black, and both
    // channels fit a byte up to 13 columns and rows.
    QImage Image(Width, Height, QImage::Format_RGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, qRgb(20 * X, 20 * Y + 10, 0));
    return Image;
}

} // namespace

TEST_F(EffectDrawing, GradientColumnsNeverReachTheEndColour) {
    struct Case {
        TGradualStyle Style;
        int32_t Width;
        std::vector<int> Columns;
    };
    // Over n steps, step i moves by 255 x i / n, rounded down. Four columns move by 0, 63, 127 and
    // 191, so a ramp from 255 ends at 64, one step short of black. The centre styles mirror a ramp
    // of half the width, rounded up: five columns have three steps, 0, 85 and 170, and a single
    // column keeps the first colour.
    const Case Cases[] = {
        {gsLeftToRight, 4, {255, 192, 128, 64}},
        {gsRightToLeft, 4, {0, 63, 127, 191}},
        {gsCenterToLR, 5, {0, 85, 170, 85, 0}},
        {gsCenterToLR, 4, {0, 127, 127, 0}},
        {gsCenterToLR, 1, {0}},
        {gsTopToBottom, 3, {255, 255, 255}},
    };
    Effect().Gradual().SetEnabled(true);
    for (const Case& C : Cases) {
        Effect().Gradual().SetStyle(C.Style);
        Drawer.Mask().SetSize(C.Width, 4);
        Drawer.FillGradual();
        EXPECT_EQ(ForeColumns(), C.Columns) << int(C.Style) << " over " << C.Width;
        // The mask is 4 high, so the last row of a vertical gradient is 255 - 191 = 64 right
        // across, while a horizontal one repeats its first row.
        EXPECT_EQ(ForeColumns(3), C.Style == gsTopToBottom ? std::vector<int>(3, 64) : C.Columns);
    }
    Effect().Gradual().SetStyle(gsCenterToTB);
    Drawer.Mask().SetSize(2, 5);
    Drawer.FillGradual();
    // Reading column 1 rather than 0 also shows that each row is filled beyond its first pixel.
    for (int32_t Row = 0; Row < 5; ++Row)
        EXPECT_EQ(PixelAt(Fore(), 1, Row).R, (std::vector<int>{0, 85, 170, 85, 0}[size_t(Row)]));
}

TEST_F(EffectDrawing, NoiseMovesChannelsByItsWidthAndClamps) {
    Drawer.Mask().SetSize(40, 10);
    Target.Canvas().Font().SetColor(RGB(100, 255, 0));
    // Width 1 leaves room for no offset but 0, so the font colour must come out exactly. TBgr
    // lists blue first, hence the reversed order below.
    Effect().SetNoise(1);
    Drawer.FillNoise();
    for (int32_t Y = 0; Y < 10; ++Y)
        for (int32_t X = 0; X < 40; ++X)
            ASSERT_EQ(PixelAt(Fore(), X, Y), (TBgr{0, 255, 100}));
    // Width 2 allows the offsets -1 and 0: red 100 becomes 99 or 100, and blue stays at 0 because
    // it cannot go lower.
    Effect().SetNoise(2);
    Drawer.FillNoise();
    int Lowered = 0;
    for (int32_t Y = 0; Y < 10; ++Y)
        for (int32_t X = 0; X < 40; ++X) {
            const TBgr P = PixelAt(Fore(), X, Y);
            ASSERT_TRUE(P.R == 99 || P.R == 100) << int(P.R);
            ASSERT_TRUE(P.G == 254 || P.G == 255);
            ASSERT_EQ(P.B, 0);
            Lowered += P.R == 99;
        }
    // Of 400 pixels, about half should be lowered. The loose bound of 100 catches noise that
    // hardly moves while leaving room for chance.
    EXPECT_GT(Lowered, 100);
    Effect().SetNoise(200);
    Drawer.FillNoise();
    // A second pass over the noisy fill pushes values past both their earlier limits. A sum of 260
    // wrapped into a byte would read 4 and fall below the bound of 55.
    Drawer.AddNoise(200);
    for (int32_t Y = 0; Y < 10; ++Y)
        for (int32_t X = 0; X < 40; ++X)
            ASSERT_GE(PixelAt(Fore(), X, Y).G, 255 - 200); // clamped at 255, never wrapped
}

TEST_F(EffectDrawing, ShadowAlphaIsTheProductOfBothAlphas) {
    FillBitmap(Target, 300, 120, clBlack);
    Target.Canvas().Brush().SetStyle(bsClear);
    Drawer.SetQuality(aqHigh);
    Effect().Shadow().SetEnabled(true);
    Effect().Shadow().SetBlur(0);
    // The text is black on black, so any light in the target comes from the white shadow. Without
    // blur, its brightest pixel shows the full weight. The shadow's own alpha is not set here, so
    // the expected numbers rest on its default.
    Effect().Shadow().SetColor(clWhite);
    Effect().Shadow().SetOffsetX(12); // the shadow of the stroke lies clear of it
    for (const auto& [Alpha, Expected] : {std::pair{50, 87}, {99, 174}}) {
        // Without the refill, the second shadow would be mixed over the first instead of over
        // black.
        FillBitmap(Target, 300, 120, clBlack);
        Target.Canvas().Brush().SetStyle(bsClear);
        Effect().SetAlpha(TAlpha(Alpha));
        Drawer.TextOut(10, 10, u"I");
        EXPECT_EQ(Brightest(), Expected) << Alpha; // weight (255 x factor) >> 8, mixed from 0
    }
}

TEST_F(EffectDrawing, ShadowOffsetsWidenTheBoxAndPlaceTextAndShadow) {
    const TSize Plain = Drawer.TextExtent(u"Tessavane");
    Effect().Shadow().SetOffsetX(-3);
    Effect().Shadow().SetOffsetY(2);
    EXPECT_EQ(Drawer.TextExtent(u"Tessavane"), Plain); // switched off: no effect
    EXPECT_EQ(Drawer.TextOrigin(), (TPoint{0, 0}));
    // A negative offset moves the text and a positive one moves the shadow, so neither leaves the
    // box. With -3 across, the text starts at 3 and the shadow at 0; with 2 down, the text stays
    // at 0 and the shadow starts at 2. The box grows by the size of each offset.
    Effect().Shadow().SetEnabled(true);
    EXPECT_EQ(Drawer.TextExtent(u"Tessavane"), (TSize{Plain.cx + 3, Plain.cy + 2}));
    EXPECT_EQ(Drawer.TextOrigin(), (TPoint{3, 0}));
    EXPECT_EQ(Drawer.ShadowOrigin(), (TPoint{0, 2}));
    Effect().Shadow().SetOffsetX(0);
    Effect().Shadow().SetOffsetY(0);
    EXPECT_EQ(Drawer.TextExtent(u"Tessavane"), Plain);
}

TEST_F(EffectDrawing, RotationIsMadeCurrentAndUndone) {
    int FontChanges = 0;
    // Counts each change the font reports, so setting the angle and putting it back would be
    // noticed even though the final font looks the same.
    Target.Canvas().Font().OnChange = [&](TFont&) { ++FontChanges; };
    const TLogFont Before = Target.Canvas().Font().LogFont();
    const TSize Upright = Drawer.TextExtent(u"Tessavane");
    Drawer.TextOut(0, 0, u"Tessavane");
    EXPECT_EQ(FontChanges, 0); // angle 0 leaves the font alone

    Effect().SetAngle(90);
    // A quarter turn swaps the sides of the box. The tolerance of one pixel allows for rounding in
    // the rotated measure.
    const TSize Turned = Drawer.TextExtent(u"Tessavane");
    EXPECT_NEAR(Turned.cx, Upright.cy, 1);
    Drawer.TextOut(0, 0, u"Tessavane");
    // TextOut has to size the mask by the rotated box that TextExtent reports, or the text would
    // be cut off.
    EXPECT_EQ(Drawer.Mask().Width(), Turned.cx);
    EXPECT_EQ(Drawer.Mask().Height(), Turned.cy);
    EXPECT_EQ(Target.Canvas().Font().LogFont(), Before);
    EXPECT_EQ(Target.Canvas().Font().LogFont().Escapement, 0);
}

TEST_F(EffectDrawing, EmptyTextDrawsNothing) {
    // Shadow, angle and a solid brush are set so that any state changed for drawing and not put
    // back would show up afterwards.
    Effect().Shadow().SetEnabled(true);
    Effect().SetAngle(45);
    Target.Canvas().Brush().SetStyle(bsSolid);
    Drawer.TextOut(5, 5, u"");
    EXPECT_EQ(Target.Canvas().Brush().Style(), bsSolid);
    EXPECT_EQ(Target.Canvas().Font().LogFont().Escapement, 0);
    EXPECT_EQ(Brightest(), 255);
    for (int32_t Y = 0; Y < Target.Height(); ++Y)
        for (int32_t X = 0; X < Target.Width(); ++X)
            ASSERT_EQ(PixelAt(Target, X, Y), (TBgr{255, 255, 255}));
}

TEST_F(EffectDrawing, TextureHidesTheGradientAndAnEmptyOneFallsThrough) {
    Effect().Gradual().SetEnabled(true);
    Effect().Gradual().SetStartColor(clBlue);
    Effect().Texture().SetEnabled(true);
    Drawer.TextOut(0, 0, u"Tessavane"); // no picture: the gradient
    // The first pixel of a gradient is the start colour itself, so plain blue proves that the
    // gradient ran in place of the empty texture.
    EXPECT_EQ(PixelAt(Fore(), 0, 0), (TBgr{255, 0, 0}));

    QImage Red(5, 5, QImage::Format_RGB32);
    Red.fill(Qt::red);
    SetTexture(Red);
    Drawer.TextOut(0, 0, u"Tessavane");
    // Steps of 7 run past the 5 pixel picture, so the mode left at its default must cover the
    // whole width.
    for (int32_t X = 0; X < Fore().Width(); X += 7)
        EXPECT_EQ(PixelAt(Fore(), X, 1), (TBgr{0, 0, 255}));

    Effect().Texture().SetEnabled(false);
    Effect().Gradual().SetEnabled(false);
    // Noise of width 1 shifts nothing, so this path gives a flat fill and must leave no red from
    // the texture before.
    Effect().SetNoise(1);
    Drawer.TextOut(0, 0, u"Tessavane"); // plain noise fill in the font colour
    EXPECT_EQ(PixelAt(Fore(), 3, 3), (TBgr{0, 0, 0}));
}

TEST_F(EffectDrawing, TextureModesPlaceThePicture) {
    Effect().Texture().SetEnabled(true);
    Target.Canvas().Font().SetColor(RGB(1, 2, 3));
    Drawer.Mask().SetSize(4, 2);
    // The colour Numbered gives pixel (X, Y), in TBgr's order of blue, green, red.
    const auto Picture = [](int X, int Y) {
        return TBgr{0, uint8_t(20 * Y + 10), uint8_t(20 * X)};
    };

    SetTexture(Numbered(8, 4));
    // An 8 x 4 picture over a 4 x 2 mask is cut by (8 - 4) / 2 = 2 columns and (4 - 2) / 2 = 1
    // row, so mask pixel (0, 0) shows picture pixel (2, 1).
    Effect().Texture().SetMode(tmCenter); // larger than the text: its middle shows
    Drawer.FillTexture();
    EXPECT_EQ(PixelAt(Fore(), 0, 0), Picture(2, 1));
    EXPECT_EQ(PixelAt(Fore(), 3, 1), Picture(5, 2));

    SetTexture(Numbered(2, 1));
    Effect().Texture().SetMode(tmNormal); // smaller: the rest keeps the font colour
    Drawer.FillTexture();
    EXPECT_EQ(PixelAt(Fore(), 1, 0), Picture(1, 0));
    EXPECT_EQ(PixelAt(Fore(), 3, 1), (TBgr{3, 2, 1}));

    SetTexture(Numbered(3, 1));
    // The 3 x 1 picture repeats, so column 3 shows column 0 again and row 1 shows row 0.
    Effect().Texture().SetMode(tmTiled);
    Drawer.FillTexture();
    EXPECT_EQ(PixelAt(Fore(), 3, 0), Picture(0, 0));
    EXPECT_EQ(PixelAt(Fore(), 1, 1), Picture(1, 0));

    SetTexture(Numbered(2, 2));
    Effect().Texture().SetMode(tmStretched);
    Drawer.FillTexture();
    // Only the order of the values is compared, as scaling may blend neighbouring pixels.
    EXPECT_LT(PixelAt(Fore(), 0, 0).R, PixelAt(Fore(), 3, 0).R);
    EXPECT_LT(PixelAt(Fore(), 0, 0).G, PixelAt(Fore(), 0, 1).G);
}

TEST_F(EffectDrawing, IconsAreFlattenedBeforeTheyAreStretched) {
    QImage Image(2, 2, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    TIcon Icon;
    Icon.SetImage(Image);
    TBitmap Surface;
    FillBitmap(Surface, 4, 4, clWhite);
    // The icon is fully transparent, so flattening it onto the red passed here gives a solid red
    // square.
    StretchDrawGraphic(Surface.Canvas(), Rect(0, 0, 4, 4), &Icon, clRed);
    EXPECT_EQ(PixelAt(Surface, 2, 2), (TBgr{0, 0, 255}));

    TGraphic Plain;
    Plain.SetImage(Image);
    FillBitmap(Surface, 4, 4, clWhite);
    StretchDrawGraphic(Surface.Canvas(), Rect(0, 0, 4, 4), &Plain, clRed);
    EXPECT_EQ(PixelAt(Surface, 2, 2), (TBgr{255, 255, 255})); // its alpha shows through
}

TEST_F(EffectDrawing, TilesCoverTheRectangleWithOneMoreRowAndColumn) {
    QImage Image(10, 10, QImage::Format_RGB32);
    Image.fill(Qt::black);
    TGraphic Tile;
    Tile.SetImage(Image);
    TBitmap Surface;
    FillBitmap(Surface, 40, 40, clWhite);
    // The count is the size divided by the tile, plus one: 25 / 10 + 1 and 20 / 10 + 1 both give
    // 3. The height of 20 would fit two rows exactly, yet a third is drawn, and the tiles run past
    // the rectangle to pixel 29.
    TileGraphic(Surface.Canvas(), Rect(0, 0, 25, 20), &Tile);
    EXPECT_EQ(PixelAt(Surface, 29, 29).G, 0);  // tiles at 0, 10, 20 both ways
    EXPECT_EQ(PixelAt(Surface, 30, 5).G, 255); // no fourth column
    EXPECT_EQ(PixelAt(Surface, 5, 30).G, 255); // no fourth row
    // A null graphic must be accepted; the call passes by returning.
    TileGraphic(Surface.Canvas(), Rect(0, 0, 25, 20), nullptr);
}

TEST_F(EffectDrawing, FontAndBrushAreRestoredWhenDrawingFails) {
    Effect().SetAngle(30);
    Effect().Shadow().SetEnabled(true);
    Effect().Gradual().SetEnabled(true);
    // The failure comes from inside TextOut, with an angle and a shadow in force, so the font and
    // brush must be put back while the exception unwinds.
    Fore().SetPixelFormat(pf32bit); // the foreground blend refuses it
    Target.Canvas().Brush().SetStyle(bsSolid);
    EXPECT_THROW(Drawer.TextOut(10, 10, u"Tessavane"), EInvalidForeBmp);
    EXPECT_EQ(Target.Canvas().Brush().Style(), bsSolid);
    EXPECT_EQ(Target.Canvas().Font().LogFont().Escapement, 0);
}
