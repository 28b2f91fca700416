// The styles against plain references: a brute-force nearest-pixel search for
// the distance transform, the stroke and the glow, a direct convolution for
// the blur and the inner shadow, and per-pixel lighting in double precision
// for the bevel; then what the drawer does with them.
#include "AnalyticShapes.h"
#include "MaskFixtures.h"

#include "engine/BlendSpans.h"
#include "engine/DistanceTransform.h"
#include "engine/EffectDrawer.h"
#include "engine/EngineErrors.h"
#include "engine/SoftBlur.h"
#include "engine/StyleShape.h"
#include "engine/TextBevel.h"
#include "engine/TextGlow.h"
#include "engine/TextInnerShadow.h"
#include "engine/TextStroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// A rectangle from (Left, Top) to (Right, Bottom) in real coordinates, its
// pixels covered by the share of their square inside it.
TByteRaster Rectangle(int32_t W, int32_t H, double Left, double Top, double Right, double Bottom) {
    TByteRaster Shape(W, H);
    // The length two intervals share. The floor of 0 matters: two negative overlaps would multiply
    // to a positive coverage. For a left edge at 5.25 and a top at 4.5, pixel (5, 4) is covered
    // 0.75 x 0.5, and 255 times that rounds to 96.
    const auto Overlap = [](double A0, double A1, double B0, double B1) {
        return std::max(0.0, std::min(A1, B1) - std::max(A0, B0));
    };
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            Shape.At(X, Y) = uint8_t(
                std::lround(255 * Overlap(X, X + 1, Left, Right) * Overlap(Y, Y + 1, Top, Bottom)));
    return Shape;
}

// A disc, each pixel covered by the share of 16 x 16 samples inside it.
TByteRaster Disc(int32_t W, int32_t H, double Cx, double Cy, double Radius) {
    TByteRaster Shape(W, H);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) {
            int Inside = 0;
            for (int Sy = 0; Sy < 16; ++Sy)
                for (int Sx = 0; Sx < 16; ++Sx) {
                    // Samples sit at the centres of the 16 x 16 small squares, hence the added
                    // 0.5, and are taken relative to the disc's centre.
                    const double Px = X + (Sx + 0.5) / 16 - Cx, Py = Y + (Sy + 0.5) / 16 - Cy;
                    Inside += Px * Px + Py * Py <= Radius * Radius;
                }
            // A wholly covered pixel counts 256 samples, which would wrap to 0 in a byte, so it is
            // capped at 255.
            Shape.At(X, Y) = uint8_t(std::min(255, Inside));
        }
    return Shape;
}

// Percent is the chance of a byte of 128 or more, the threshold at which the distance reference
// counts a pixel as inside; the rest get faint coverage below it. The seed fixes the sequence, so
// a failure can be repeated. With Percent at 100 a 1 x 1 raster is a single inside pixel.
TByteRaster Noise(int32_t W, int32_t H, uint32_t Seed, int Percent) {
    std::mt19937 Random(Seed);
    TByteRaster Shape(W, H);
    for (uint8_t& Byte : Shape.Bytes)
        Byte =
            int(Random() % 100) < Percent ? uint8_t(128 + Random() % 128) : uint8_t(Random() % 128);
    return Shape;
}

// The glyphs of a real font, as the engine's mask has them.
TByteRaster Glyphs(const char16_t* Text) {
    TBitmap Target;
    FillBitmap(Target, 10, 10, clWhite);
    Target.Canvas().Font().SetName(u"Arial");
    Target.Canvas().Font().SetSize(14);
    TEffectDrawer Drawer(&Target.Canvas());
    // Only the mask is rendered. The bitmap is there to give the drawer a canvas and a font, and
    // the coverage is copied out because the mask goes with the drawer on return.
    TTextMask& Mask = Drawer.Mask();
    Mask.Render(Text);
    TByteRaster Shape(Mask.Width(), Mask.Height());
    for (int32_t Y = 0; Y < Mask.Height(); ++Y)
        for (int32_t X = 0; X < Mask.Width(); ++X)
            Shape.At(X, Y) = Mask.ScanLine(Y)[X];
    return Shape;
}

std::vector<TByteRaster> Shapes() {
    // Chosen for their edges as well as their looks: fractional sides, a curve, a single pixel, a
    // strip two rows high, a raster with nothing uncovered in it, and real letters.
    std::vector<TByteRaster> Shapes{Rectangle(21, 17, 5.25, 4.5, 15.6, 12.3),
                                    Disc(23, 23, 11.3, 11.6, 6.4),
                                    Noise(19, 13, 7, 30),
                                    Noise(1, 1, 3, 100),
                                    Noise(31, 2, 9, 50),
                                    TByteRaster(6, 5, 255)};
    Shapes.push_back(Glyphs(u"Ag&"));
    return Shapes;
}

// The squared distance from each pixel to the nearest pixel of the other
// kind, by trying every pixel; beyond the raster lies outside.
struct TBruteDistances {
    std::vector<uint32_t> ToInside, ToOutside;
    explicit TBruteDistances(const TByteRaster& Shape) {
        for (int32_t Y = 0; Y < Shape.Height; ++Y)
            for (int32_t X = 0; X < Shape.Width; ++X) {
                // The nearest pixel beyond the raster, straight out of its nearest side.
                const int64_t Side = std::min({X + 1, Shape.Width - X, Y + 1, Shape.Height - Y});
                // In starts at 2^40, above the squared distances that occur here, since a shape
                // may have no inside pixel. Out starts at Side squared because leaving the raster
                // counts as reaching the outside: at (0, 2) in a 6 x 5 raster, one step to the
                // left does it.
                int64_t In = int64_t(1) << 40, Out = Side * Side;
                for (int32_t Qy = 0; Qy < Shape.Height; ++Qy)
                    for (int32_t Qx = 0; Qx < Shape.Width; ++Qx) {
                        const int64_t D2 = int64_t(Qx - X) * (Qx - X) + int64_t(Qy - Y) * (Qy - Y);
                        // Coverage of 128 or more is inside. The search also visits the pixel
                        // itself at distance 0, so one of the two results ends as 0.
                        int64_t& Best = Shape.At(Qx, Qy) >= 128 ? In : Out;
                        Best = std::min(Best, D2);
                    }
                // An In that was never lowered does not fit 32 bits and is cut to the largest
                // value, which the test then cuts to its own limit.
                ToInside.push_back(uint32_t(std::min<int64_t>(In, UINT32_MAX)));
                ToOutside.push_back(uint32_t(Out));
            }
    }
};

// Takes the coverage with its padding, so a reference computed on the copy uses the same
// coordinates as the finished layers.
TByteRaster CopyOf(const TStyleShape& Shape) {
    TByteRaster Copy(Shape.Width(), Shape.Height());
    for (int32_t Y = 0; Y < Shape.Height(); ++Y)
        for (int32_t X = 0; X < Shape.Width(); ++X)
            Copy.At(X, Y) = Shape.Coverage().Row(Y)[X];
    return Copy;
}

// The clamp comes before the conversion, so a negative light becomes 0 and one beyond full becomes
// 255 instead of wrapping.
uint8_t Byte(double Value) {
    return uint8_t(std::lround(std::clamp(Value, 0.0, 1.0) * 255));
}

} // namespace

TEST(DistanceTransform, IsExactOnEveryShapeForBothTargetsAndReaches) {
    for (const TByteRaster& Shape : Shapes()) {
        const TBruteDistances Brute(Shape);
        for (const TDistanceTarget Target : {dtToInside, dtToOutside})
            for (const int32_t Reach : {0, 1, 3, 40}) {
                const std::vector<uint32_t> Fast = SquaredDistances(Shape.View(), Target, Reach);
                const std::vector<uint32_t>& Slow =
                    Target == dtToInside ? Brute.ToInside : Brute.ToOutside;
                // Distances are cut at the square of one pixel beyond the reach: with reach 3
                // whatever is 4 or more pixels away reads 16, and with reach 0 the result is just
                // 0 or 1.
                const uint32_t Limit = uint32_t((Reach + 1) * (Reach + 1));
                for (int32_t Y = 0; Y < Shape.Height; ++Y)
                    for (int32_t X = 0; X < Shape.Width; ++X)
                        ASSERT_EQ(Fast[size_t(Y) * Shape.Width + X],
                                  std::min(Slow[size_t(Y) * Shape.Width + X], Limit))
                            << Shape.Width << "x" << Shape.Height << " target " << int(Target)
                            << " reach " << Reach << " at " << X << "," << Y;
            }
    }
}

TEST(SoftBlur, EachPassIsTheRoundedMeanOfItsWindow) {
    // The three radii add up to the size, 5 = 2 + 2 + 1, with the remainder going to the earlier
    // passes. Together the passes therefore spread a pixel by exactly the size.
    EXPECT_EQ(SoftBlurRadii(5), (std::array<int32_t, 3>{2, 2, 1}));
    EXPECT_EQ(SoftBlurRadii(7), (std::array<int32_t, 3>{3, 2, 2}));
    EXPECT_EQ(SoftBlurRadii(0), (std::array<int32_t, 3>{0, 0, 0}));
    // Radius 30 makes the window wider than the 17 x 11 raster, so it hangs over both sides at
    // once and Outside weighs in everywhere.
    for (const int32_t Radius : {1, 2, 7, 30})
        for (const uint8_t Outside : {uint8_t(0), uint8_t(255)}) {
            TByteRaster Fast = Noise(17, 11, uint32_t(Radius), 40);
            // BoxBlur works in place, so the reference needs its own copy of the input.
            const TByteRaster Input = Fast;
            BoxBlur(Fast.View(), Radius, Outside);
            // Rows first, then columns, each read from the pass before.
            TByteRaster Rows = Input;
            // Adding Radius, half of the odd window, rounds to the nearest: with radius 2 a sum of
            // 13 gives 15 / 5 = 3 for 2.6, and 12 gives 14 / 5 = 2 for 2.4.
            const auto Mean = [&](uint32_t Sum) {
                return uint8_t((Sum + Radius) / (2 * Radius + 1));
            };
            for (int32_t Y = 0; Y < Input.Height; ++Y)
                for (int32_t X = 0; X < Input.Width; ++X) {
                    uint32_t Sum = 0;
                    // Columns beyond the raster count as Outside, and the divisor stays the whole
                    // window, so pixels near the border are drawn towards that value.
                    for (int32_t K = -Radius; K <= Radius; ++K)
                        Sum += X + K < 0 || X + K >= Input.Width ? Outside : Input.At(X + K, Y);
                    Rows.At(X, Y) = Mean(Sum);
                }
            for (int32_t Y = 0; Y < Input.Height; ++Y)
                for (int32_t X = 0; X < Input.Width; ++X) {
                    uint32_t Sum = 0;
                    // Reads the row pass already rounded to bytes. Summing the whole square at
                    // once would round only once and could differ by a level, while the check asks
                    // for equality.
                    for (int32_t K = -Radius; K <= Radius; ++K)
                        Sum += Y + K < 0 || Y + K >= Input.Height ? Outside : Rows.At(X, Y + K);
                    ASSERT_EQ(Fast.At(X, Y), Mean(Sum))
                        << "radius " << Radius << " at " << X << "," << Y;
                }
        }
}

namespace {

// A stroke around a shape known exactly, against the band's exact coverage.
struct TStrokeCase {
    TAnalyticShape Shape;
    TStrokePosition Position;
    int32_t Width;
    int32_t Samples;      // of the text's mask, per side of a pixel
    double MeanEdgeError; // at most, 0 .. 255
};

class StrokeEdges : public testing::TestWithParam<TStrokeCase> {};

} // namespace

TEST_P(StrokeEdges, AreAntiAliasedAsTheExactBandIsAndSolidOrEmptyElsewhere) {
    const TStrokeCase& Case = GetParam();
    const int32_t Size = 140;
    const TByteRaster Mask = SampledShape(Case.Shape, Size, Size, Case.Samples);
    const double W = Case.Width;
    // Signed distances from the shape's edge, negative inside, between which the band lies. For a
    // width of 8 they are -4 to 4 at the centre and -8 to 0 inside. An outside stroke has no inner
    // limit, as under a solid fill it runs on beneath the letters, and ends at 8.
    const double From = Case.Position == spCentre ? -W / 2 : Case.Position == spInside ? -W : -1e9;
    const double To = Case.Position == spCentre ? W / 2 : Case.Position == spInside ? 0 : W;
    const TByteRaster Band = SampledBand(Case.Shape, Size, Size, From, To, 16);
    // Once with a solid fill and once hollow: the fill's alpha decides whether an outside stroke
    // continues under the letters.
    for (const uint8_t FillAlpha : {uint8_t(100), uint8_t(0)}) {
        TTextStroke Stroke;
        Stroke.SetWidth(Case.Width);
        Stroke.SetPosition(Case.Position);
        // No padding is needed because the raster itself leaves room: the disc's right side at
        // 70.3 + 30.2 plus the widest stroke, 24, ends at 124.5 of 140.
        TStyleShape Shape(Mask.View(), 0);
        TTextMask Layer(nullptr);
        MakeStrokeLayer(Shape, Stroke, 1, FillAlpha, Layer);
        const TConstRasterView Drawn = std::as_const(Layer).View();
        // For an outside stroke Band also covers the letters, which a hollow fill leaves empty, so
        // that pairing is not measured against it. The pixel checks below still run for it.
        if (FillAlpha == 100 || Case.Position == spCentre) {
            const double Error = MeanEdgeError(Band, Drawn);
            EXPECT_LE(Error, Case.MeanEdgeError) << Case.Shape.Name << " " << Case.Width;
            RecordProperty("MeanEdgeError", std::to_string(Error));
        }
        for (int32_t Y = 0; Y < Size; ++Y)
            for (int32_t X = 0; X < Size; ++X) {
                // The slack of 0.75 used below is a little more than half a pixel's diagonal,
                // 0.707. Pixels that an edge of the band may cross are thus left to the mean
                // error, and the others must be exactly 255 or 0.
                const double D = Case.Shape.Distance(X, Y);
                // Wholly inside the band, a pixel is solid; an outside stroke
                // around hollow letters leaves what they fully cover empty.
                if (D > From + 0.75 && D < To - 0.75 &&
                    (FillAlpha == 100 || Case.Position != spOutside || D > 0.75)) {
                    ASSERT_EQ(Drawn.Row(Y)[X], 255) << X << "," << Y << " alpha " << int(FillAlpha);
                }
                if (D > To + 0.75 || (FillAlpha == 0 && Case.Position == spOutside && D < -0.75)) {
                    ASSERT_EQ(Drawn.Row(Y)[X], 0) << X << "," << Y;
                }
            }
    }
}

// Each case gives shape, position, width, samples and bound. The bound depends heavily on how
// finely the mask is sampled: the same 8 pixel stroke around the disc is allowed 8 at 4 samples
// and 2.5 at 16.
INSTANTIATE_TEST_SUITE_P(
    Bands, StrokeEdges,
    // The bounds are what the distances reach, with a little room: 10 (12
    // for a centre stroke) is the bar set for text.
    testing::Values(TStrokeCase{AnalyticDisc(70.3, 69.6, 30.2), spOutside, 2, 4, 7.5},
                    TStrokeCase{AnalyticDisc(70.3, 69.6, 30.2), spOutside, 8, 4, 8},
                    TStrokeCase{AnalyticDisc(70.3, 69.6, 30.2), spOutside, 24, 4, 8.5},
                    TStrokeCase{AnalyticDisc(70.3, 69.6, 30.2), spOutside, 8, 16, 2.5},
                    TStrokeCase{AnalyticSquare(70.3, 69.6, 50.5), spOutside, 2, 16, 3},
                    TStrokeCase{AnalyticSquare(70.3, 69.6, 50.5), spOutside, 8, 16, 4.5},
                    TStrokeCase{AnalyticSquare(70.3, 69.6, 50.5), spOutside, 24, 16, 7},
                    TStrokeCase{AnalyticDisc(70.3, 69.6, 30.2), spCentre, 8, 4, 7.5},
                    TStrokeCase{AnalyticSquare(70.3, 69.6, 50.5), spCentre, 8, 16, 3},
                    TStrokeCase{AnalyticDisc(70.3, 69.6, 30.2), spInside, 8, 4, 7},
                    TStrokeCase{AnalyticSquare(70.5, 70.5, 50), spOutside, 3, 1, 4}),
    [](const auto& Info) {
        // The index keeps the names unique, which GoogleTest requires: two disc cases share both
        // shape and width.
        return Info.param.Shape.Name + std::to_string(Info.param.Width) + "px" +
               std::to_string(Info.index);
    });

TEST(StrokeLayer, ABandOfTheWidthWithRoundOutsideCorners) {
    // A whole-pixel square from (4, 4) to (10, 10), stroked 3 pixels outside.
    const TByteRaster Square = Rectangle(14, 14, 4, 4, 10, 10);
    TTextStroke Stroke;
    Stroke.SetWidth(3);
    TStyleShape Shape(Square.View(), 5);
    TTextMask Layer(nullptr);
    MakeStrokeLayer(Shape, Stroke, 1, 100, Layer);
    // Takes the square's own coordinates and adds the padding of 5, so At(4, 7) reads column 9 of
    // row 12 in the layer.
    const auto At = [&](int32_t X, int32_t Y) { return int(Layer.View().Row(Y + 5)[X + 5]); };
    for (const int32_t Out : {1, 2, 3})
        EXPECT_EQ(At(4 - Out, 7), 255) << Out; // left of the square, the band is solid
    EXPECT_EQ(At(0, 7), 0);                    // and ends 3 pixels out
    EXPECT_EQ(At(7, 7), 255);                  // under a solid fill it fills in
    EXPECT_EQ(At(2, 2), 255);                  // 2.8 pixels from the corner
    // The pixel's centre (1.5, 1.5) is 2.5 x 1.414 = 3.54 from the corner at (4, 4), but its near
    // corner (2, 2) is only 2.83 away. A sliver of it lies within the 3 pixel band, hence a faint
    // 8 and not 0.
    EXPECT_EQ(At(1, 1), 8);                    // 3.5: the corner is round, not square
    EXPECT_EQ(At(1, 2), 152);                  // 2.9 from the corner: its anti-aliased edge

    Stroke.SetPosition(spInside); // inside: a ring 2 pixels deep, hollow in the middle
    Stroke.SetWidth(2);
    // The layer still holds the outside stroke, in which the pixel at (3, 7) was 255. It must read
    // 0 below, so the call has to replace the old contents and not add to them.
    MakeStrokeLayer(Shape, Stroke, 1, 100, Layer);
    EXPECT_EQ(At(4, 7), 255);
    EXPECT_EQ(At(5, 7), 255);
    EXPECT_EQ(At(6, 7), 0);
    EXPECT_EQ(At(3, 7), 0);
}

TEST(GlowLayer, SolidUpToTheSpreadThenFadingToNothingAtTheSize) {
    EXPECT_EQ(GlowAt(0, 10, 0), 1.0);
    // The value fits the square of the share of the fade still left: (1 - 5 / 10) squared. With
    // spread 40 the solid part ends at 4, so at 7 the share is 3 / 6 and the result is 0.25 again.
    EXPECT_DOUBLE_EQ(GlowAt(5, 10, 0), 0.25);
    EXPECT_EQ(GlowAt(4, 10, 40), 1.0);
    EXPECT_DOUBLE_EQ(GlowAt(7, 10, 40), 0.25);
    EXPECT_EQ(GlowAt(10, 10, 40), 0.0);
    EXPECT_EQ(GlowAt(9.5, 10, 100), 1.0); // solid throughout, anti-aliased at its end
    // With spread 100 no fade is left. This value and the one at 9.5 lie on a ramp one pixel wide
    // about the size: 10.5 - 10.25 = 0.25.
    EXPECT_DOUBLE_EQ(GlowAt(10.25, 10, 100), 0.25);
    // Around a disc, the curve of the true distance beyond its edge.
    const TAnalyticShape Disc = AnalyticDisc(30.4, 29.7, 12.3);
    const TByteRaster Mask = SampledShape(Disc, 60, 60, 4);
    for (const int32_t Spread : {0, 50, 100}) {
        TTextGlow Glow;
        Glow.SetSize(10);
        Glow.SetSpread(Spread);
        Glow.SetAlpha(100);
        TStyleShape Shape(Mask.View(), 0);
        TTextMask Layer(nullptr);
        MakeGlowLayer(Shape, Glow, 1, Layer);
        for (int32_t Y = 0; Y < Mask.Height; ++Y)
            for (int32_t X = 0; X < Mask.Width; ++X) {
                // The curve within a quarter of a pixel of the true distance.
                const double D = Disc.Distance(X, Y);
                // Distances of 0 or less lie on or within the disc, where the glow is solid, so
                // GlowAt is asked only about points outside.
                const auto Curve = [&](double At) {
                    return At <= 0 ? 255 : int32_t(Byte(GlowAt(At, 10, Spread)));
                };
                const int32_t Drawn = Layer.View().Row(Y)[X];
                // The glow weakens with distance, so the larger distance gives the lower bound and
                // the smaller one the upper. One more level on each side allows for rounding to
                // bytes.
                ASSERT_TRUE(Drawn >= Curve(D + 0.25) - 1 && Drawn <= Curve(D - 0.25) + 1)
                    << "spread " << Spread << " at " << X << "," << Y;
            }
    }
}

TEST(GlowLayer, ASolidGlowEndsAsTheExactBandDoes) {
    // Spread 100: a band of the glow's size, anti-aliased as the stroke's is.
    struct TCase {
        TAnalyticShape Shape;
        int32_t Samples, Size, Spread;
        double MeanEdgeError;
    };
    // A one-pixel ramp at the end gave 10.3, 6.5 and 6.6 (with the distances
    // of the time: 9.3, 5.6 and 6.2 with the ramp of the stroke's band).
    const TCase Cases[] = {{AnalyticDisc(50.3, 49.6, 20.2), 4, 8, 100, 8.5},
                           {AnalyticDisc(50.3, 49.6, 20.2), 16, 20, 100, 2.5},
                           {AnalyticSquare(50.3, 49.6, 30.5), 16, 8, 100, 6.2}};
    for (const TCase& Case : Cases) {
        const TByteRaster Mask = SampledShape(Case.Shape, 100, 100, Case.Samples);
        // The band has no inner limit because the glow is solid under the letters too, so just its
        // outer end is compared.
        const TByteRaster Band = SampledBand(Case.Shape, 100, 100, -1e9, Case.Size, 16);
        TTextGlow Glow;
        Glow.SetSize(Case.Size);
        Glow.SetSpread(Case.Spread);
        Glow.SetAlpha(100);
        TStyleShape Shape(Mask.View(), 0);
        TTextMask Layer(nullptr);
        MakeGlowLayer(Shape, Glow, 1, Layer);
        const double Error = MeanEdgeError(Band, std::as_const(Layer).View());
        EXPECT_LE(Error, Case.MeanEdgeError) << Case.Shape.Name << " " << Case.Size;
        // Shape and size together make the key, so the three results are recorded side by side:
        // two discs differ in size, and the square shares 8 with one of them.
        RecordProperty("MeanEdgeError" + Case.Shape.Name + std::to_string(Case.Size),
                       std::to_string(Error));
    }
}

TEST(InnerShadowLayer, TheCanvasMovedByTheOffsetBlurredAndCutToTheLetters) {
    // The offset of 40 moves the 21 pixel wide rectangle, 25 with its padding, right out of the
    // raster. Hole is then 255 throughout and the whole letter lies in shadow.
    for (const TByteRaster& Shape : Shapes())
        for (const auto& [Size, Dx, Dy] :
             {std::tuple{0, 2, 2}, {3, -1, 4}, {7, 0, 0}, {2, 40, -3}}) {
            TTextInnerShadow Shadow;
            Shadow.SetSize(Size);
            Shadow.SetOffsetX(Dx);
            Shadow.SetOffsetY(Dy);
            TStyleShape Padded(Shape.View(), 2);
            TTextMask Layer(nullptr);
            MakeInnerShadowLayer(Padded, Shadow, 1, Layer);
            const TByteRaster Big = CopyOf(Padded);
            // The shadow is cast by what surrounds the letters, so this is their coverage moved by
            // the offset and inverted. A pixel whose source falls beyond the raster has no letter
            // over it and gets 255.
            TByteRaster Hole(Big.Width, Big.Height);
            for (int32_t Y = 0; Y < Big.Height; ++Y)
                for (int32_t X = 0; X < Big.Width; ++X) {
                    const int32_t Sx = X - Dx, Sy = Y - Dy;
                    const bool On = Sx >= 0 && Sy >= 0 && Sx < Big.Width && Sy < Big.Height;
                    Hole.At(X, Y) = uint8_t(255 - (On ? FullCoverage(Big.At(Sx, Sy)) : 0));
                }
            // The surroundings go on beyond the raster, so the blur takes 255 there; 0 would thin
            // the shadow near the border. At size 0 the three radii are 0 and Hole stays sharp.
            for (const int32_t Radius : SoftBlurRadii(Size))
                if (Radius > 0)
                    BoxBlur(Hole.View(), Radius, 255); // checked against its own reference
            // The product of two bytes is brought back to a byte with rounding: 200 x 128 = 25600,
            // and (25600 + 127) / 255 gives 100.
            for (int32_t Y = 0; Y < Big.Height; ++Y)
                for (int32_t X = 0; X < Big.Width; ++X)
                    ASSERT_EQ(Layer.View().Row(Y)[X],
                              (FullCoverage(Big.At(X, Y)) * Hole.At(X, Y) + 127) / 255)
                        << X << "," << Y;
        }

    // A square lit from the upper left: its top and left edges lie in shadow.
    const TByteRaster Square = Rectangle(12, 12, 2, 2, 10, 10);
    TTextInnerShadow Hard;
    // Without blur the shadow is a hard strip as wide as the default offset. The square begins at
    // column 2; columns 2 and 3 are dark and 4 is clear, so the offset to the right is 2.
    Hard.SetSize(0);
    TStyleShape Padded(Square.View(), 0);
    TTextMask Layer(nullptr);
    MakeInnerShadowLayer(Padded, Hard, 1, Layer);
    EXPECT_EQ(Layer.View().Row(5)[2], 255);
    EXPECT_EQ(Layer.View().Row(5)[3], 255);
    EXPECT_EQ(Layer.View().Row(5)[4], 0);
    EXPECT_EQ(Layer.View().Row(3)[5], 255);
    EXPECT_EQ(Layer.View().Row(9)[9], 0);
}

TEST(BevelLayers, LitAsAPlainPerPixelLightingOfTheSameRelief) {
    for (const TByteRaster& Shape : Shapes()) {
        // The padding of 9 is more than the largest size used below, 7, so a relief outside the
        // letters has room.
        TStyleShape Padded(Shape.View(), 9);
        const TByteRaster Big = CopyOf(Padded);
        // Depends on the shape alone, so it is computed once for the sixteen combinations. The
        // distances, BevelHeight and BevelSoftness are called and not worked out anew: the
        // comparison is about blur, slope, lighting and cutting.
        const std::vector<float> Distances = SignedEdgeDistances(Big.View());
        for (const TBevelKind Kind : {bkInnerBevel, bkEmboss, bkOuterBevel, bkPillowEmboss})
            for (const auto& [Size, Angle, Altitude, Depth, Technique] :
                 {std::tuple{5, 120, 30, 100, btSmooth},
                  {3, 0, 0, 300, btChiselHard},
                  {7, 270, 90, 50, btSmooth},
                  {4, 45, 60, 100, btChiselHard}}) {
                TTextBevel Bevel;
                Bevel.SetKind(Kind);
                Bevel.SetTechnique(Technique);
                Bevel.SetSize(Size);
                Bevel.SetAngle(Angle);
                Bevel.SetAltitude(Altitude);
                Bevel.SetDepth(Depth);
                TTextMask Highlight(nullptr), Shade(nullptr);
                MakeBevelLayers(Padded, Bevel, 1, Highlight, Shade);
                const int32_t W = Big.Width, H = Big.Height;
                // Depth is a percentage that scales the height and leaves the width of the relief
                // alone: 300 makes its slopes three times as steep.
                std::vector<double> Height(size_t(W) * H);
                for (int32_t Y = 0; Y < H; ++Y)
                    for (int32_t X = 0; X < W; ++X)
                        Height[size_t(Y) * W + X] =
                            BevelHeight(Kind, Technique, Size, Distances[size_t(Y) * W + X]) *
                            Depth / 100;
                // The soft blur: three box means with 0 beyond the raster.
                for (const int32_t R : SoftBlurRadii(BevelSoftness(Technique, Size))) {
                    // Each radius is applied along the rows and then along the columns. Next is a
                    // separate buffer because later sums still need the neighbours' old heights.
                    for (const bool Rows : {true, false}) {
                        std::vector<double> Next(Height.size());
                        for (int32_t Y = 0; Y < H; ++Y)
                            for (int32_t X = 0; X < W; ++X) {
                                double Sum = 0;
                                for (int32_t K = -R; K <= R; ++K) {
                                    const int32_t Sx = Rows ? X + K : X, Sy = Rows ? Y : Y + K;
                                    if (Sx >= 0 && Sy >= 0 && Sx < W && Sy < H)
                                        Sum += Height[size_t(Sy) * W + Sx];
                                }
                                // The divisor is the full window even where part of it lies beyond
                                // the raster, so heights sink towards 0 at the border. A radius of
                                // 0 leaves them unchanged.
                                Next[size_t(Y) * W + X] = Sum / (2 * R + 1);
                            }
                        Height = Next;
                    }
                }
                const double A = Angle * std::numbers::pi / 180,
                             E = Altitude * std::numbers::pi / 180;
                // A unit vector towards the light, its angle counted anticlockwise from the right.
                // Ly is negated because rows run downwards: at 120 degrees and altitude 30 the
                // vector is (-0.433, -0.75, 0.5), pointing to the upper left.
                const double Lx = std::cos(E) * std::cos(A), Ly = -std::cos(E) * std::sin(A),
                             Lz = std::sin(E);
                // Beyond the raster the nearest height is repeated, unlike in the blur, which
                // takes 0 there; otherwise a relief touching the border would show a false slope.
                const auto Hgt = [&](int32_t X, int32_t Y) {
                    return Height[size_t(std::clamp(Y, 0, H - 1)) * W + std::clamp(X, 0, W - 1)];
                };
                for (int32_t Y = 0; Y < H; ++Y)
                    for (int32_t X = 0; X < W; ++X) {
                        const double Gx = (Hgt(X + 1, Y) - Hgt(X - 1, Y)) / 2;
                        const double Gy = (Hgt(X, Y + 1) - Hgt(X, Y - 1)) / 2;
                        // The cosine between the light and the surface normal (-Gx, -Gy, 1),
                        // divided by the normal's length. On flat ground both slopes are 0 and the
                        // result is Lz, so neither Light nor Dark gets anything there.
                        const double I =
                            (-Gx * Lx - Gy * Ly + Lz) / std::sqrt(Gx * Gx + Gy * Gy + 1);
                        // 1 - Lz is the most a slope can gain over flat ground. It shrinks as the
                        // light rises and is 0 at altitude 90, so the floor of 0.25 keeps the
                        // division defined. At altitude 30 the range is 0.5; at 60 it would be
                        // 0.134 and the floor applies.
                        const double Range = std::max(1 - Lz, 0.25);
                        int Light = Byte((I - Lz) / Range);
                        int Dark = Byte((Lz - I) / Range);
                        // An inner bevel is kept to the letters and an outer one to what lies
                        // around them, in proportion to the coverage. The two emboss kinds show on
                        // both sides of the edge and are not cut.
                        if (Kind == bkInnerBevel || Kind == bkOuterBevel) {
                            const int C = int(FullCoverage(Big.At(X, Y)));
                            const int Part = Kind == bkInnerBevel ? C : 255 - C;
                            Light = (Part * Light + 127) / 255;
                            Dark = (Part * Dark + 127) / 255;
                        }
                        // The fast path keeps the relief in single precision.
                        ASSERT_NEAR(Highlight.View().Row(Y)[X], Light, 1) << X << "," << Y;
                        ASSERT_NEAR(Shade.View().Row(Y)[X], Dark, 1) << X << "," << Y;
                    }
            }
    }
}

TEST(BevelLayers, TheEdgesFacingTheLightAreLitAndTheOthersShaded) {
    // Covers rows and columns 5 to 24 wholly, so the points at 6 and 23 below lie one pixel in
    // from an edge, and 15 is in the middle.
    const TByteRaster Square = Rectangle(30, 30, 5, 5, 25, 25);
    TTextBevel Bevel; // light from the upper left
    TStyleShape Padded(Square.View(), 0);
    TTextMask Highlight(nullptr), Shade(nullptr);
    MakeBevelLayers(Padded, Bevel, 1, Highlight, Shade);
    const auto Lit = [&](int32_t X, int32_t Y) { return int(Highlight.View().Row(Y)[X]); };
    const auto Dark = [&](int32_t X, int32_t Y) { return int(Shade.View().Row(Y)[X]); };
    EXPECT_GT(Lit(15, 6), 100); // top
    EXPECT_GT(Lit(6, 15), 50);  // left
    // The layers are separate, so the lit edge is also checked for carrying no shade, and further
    // down the shaded edge for carrying no highlight.
    EXPECT_EQ(Dark(15, 6), 0);
    EXPECT_GT(Dark(15, 23), 100); // bottom
    EXPECT_GT(Dark(23, 15), 50);  // right
    EXPECT_EQ(Lit(15, 23), 0);
    EXPECT_EQ(Lit(15, 15) + Dark(15, 15), 0); // the flat middle as the canvas
    EXPECT_EQ(Lit(2, 15) + Dark(2, 15), 0);   // nothing outside an inner bevel
}

namespace {

// A default bevel on a grey fill: how far its lit and its far side move from
// the fill, the highlight screened and the shade multiplied as drawn.
struct TBevelCase {
    TAnalyticShape Shape;
    int32_t Size;
    const char* What;
};

class BevelBalance : public testing::TestWithParam<TBevelCase> {};

} // namespace

TEST_P(BevelBalance, TheFarSideIsAsMuchDarkerAsTheLitSideIsLighter) {
    const TBevelCase& Case = GetParam();
    const TByteRaster Mask = SampledShape(Case.Shape, 200, 200, 4);
    TTextBevel Bevel;
    Bevel.SetSize(Case.Size);
    TStyleShape Shape(Mask.View(), 0);
    TTextMask Highlight(nullptr), Shade(nullptr);
    MakeBevelLayers(Shape, Bevel, 1, Highlight, Shade);
    // A middle grey leaves nearly equal room either way, 127 levels up and 128 down, so clipping
    // does not favour a side.
    const uint8_t Fill = 128;
    int32_t Lighter = 0, Darker = 0;
    for (int32_t Y = 0; Y < Mask.Height; ++Y) {
        std::vector<uint8_t> Row(size_t(Mask.Width) * 3, Fill);
        // Both layers go onto the same row, highlight first and shade over it, so what is measured
        // is their joint effect on the fill.
        BlendSolidThroughMaskRounded(Row.data(), std::as_const(Highlight).View().Row(Y), Mask.Width,
                                     MakeRoundedWeightTable(75), bmScreen, 255, 255, 255);
        BlendSolidThroughMaskRounded(Row.data(), std::as_const(Shade).View().Row(Y), Mask.Width,
                                     MakeRoundedWeightTable(75), bmMultiply, 0, 0, 0);
        for (int32_t X = 0; X < Mask.Width; ++X)
            if (Mask.At(X, Y) >= 254) {
                // One channel of the three is enough, because grey blended with white or black
                // stays grey.
                Lighter = std::max(Lighter, Row[size_t(X) * 3] - Fill);
                Darker = std::max(Darker, Fill - Row[size_t(X) * 3]);
            }
    }
    RecordProperty("Lighter", Lighter);
    RecordProperty("Darker", Darker);
    EXPECT_GT(Darker, 10) << Case.What;
    EXPECT_GT(Lighter, 10) << Case.What;
    // The larger change may be at most 1.6 times the smaller: if one side moves by 40 levels, the
    // other has to move by at least 25. The two checks above keep a bevel that hardly shows from
    // passing.
    EXPECT_LE(std::max(Lighter, Darker), 1.6 * std::min(Lighter, Darker)) << Case.What;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, BevelBalance,
    testing::Values(TBevelCase{AnalyticDisc(100.3, 99.6, 70), 5, "the bowl of a 200 px o"},
                    TBevelCase{AnalyticDisc(100.3, 99.6, 70), 30, "a deep bevel"},
                    TBevelCase{AnalyticSquare(100.3, 99.6, 4.5), 5, "the stem of a 24 px l"},
                    TBevelCase{AnalyticDisc(100.3, 99.6, 3), 5, "the dot of a 24 px i"}),
    [](const auto& Info) { return Info.param.Shape.Name + std::to_string(Info.index); });

namespace {

class StyleDrawing : public testing::Test {
protected:
    StyleDrawing() : Drawer(&Target.Canvas()) {
        FillBitmap(Target, 300, 120, clBlue);
        // A clear brush leaves the canvas behind the letters as it is, so the blue shows around
        // them.
        Target.Canvas().Brush().SetStyle(bsClear);
        Target.Canvas().Font().SetName(u"Arial");
        Target.Canvas().Font().SetSize(40);
        Target.Canvas().Font().SetStyle({fsBold});
        Target.Canvas().Font().SetColor(clBlack);
    }
    TTextEffect& Effect() { return Drawer.Effect(); }
    // Has to come before Drawer, which is built with this bitmap's canvas and must not outlive it.
    TBitmap Target;
    TEffectDrawer Drawer;
};

} // namespace

TEST_F(StyleDrawing, TheBoxGrowsByTheStylesReachScaledAndNotAtAllWithoutThem) {
    const TSize Plain = Drawer.TextExtent(u"Hi");
    EXPECT_EQ(Drawer.StyleMargin(), 0);
    Effect().Stroke().SetWidth(6);
    Effect().Stroke().SetEnabled(true);
    // The margin is the style's reach and 2 pixels more: 6 + 2.
    EXPECT_EQ(Drawer.StyleMargin(), 8);
    Effect().Glow().SetSize(10);
    Effect().Glow().SetEnabled(true);
    // The reaches are not added up, since both styles start at the same edge; the wider one
    // counts: 10 + 2.
    EXPECT_EQ(Drawer.StyleMargin(), 12);
    Effect().Glow().SetEnabled(false);
    Effect().Stroke().SetPosition(spInside);
    // An inside stroke reaches nothing beyond the letters, but as long as a style is enabled the 2
    // extra pixels stay.
    EXPECT_EQ(Drawer.StyleMargin(), 2);
    Effect().Stroke().SetPosition(spCentre);
    Drawer.SetScale(3);
    // A centre stroke of 6 reaches 3 pixels out. The scale multiplies this reach and not the 2
    // extra pixels: 3 x 3 + 2.
    EXPECT_EQ(Drawer.StyleMargin(), 11);
    Drawer.SetScale(1);
    const TSize Styled = Drawer.TextExtent(u"Hi");
    // The box grows by a margin on both sides, whereas the text's origin moves in by one, 3 + 2 =
    // 5.
    EXPECT_EQ(Styled.cx, Plain.cx + 2 * Drawer.StyleMargin());
    EXPECT_EQ(Styled.cy, Plain.cy + 2 * Drawer.StyleMargin());
    EXPECT_EQ(Drawer.TextOrigin(), (TPoint{5, 5}));
}

TEST_F(StyleDrawing, TheLayersAreDrawnInTheirOrder) {
    // A red outside stroke under a black fill, a white inner shadow over it.
    Effect().Stroke().SetEnabled(true);
    Effect().Stroke().SetColor(clRed);
    Effect().Stroke().SetWidth(4);
    Effect().InnerShadow().SetEnabled(true);
    Effect().InnerShadow().SetColor(clWhite);
    Effect().InnerShadow().SetAlpha(100);
    Effect().InnerShadow().SetSize(0);
    // With size 0 and no vertical offset the white becomes a sharp strip 3 pixels wide at the
    // letter's left side, which the scan below can find as a run of its own.
    Effect().InnerShadow().SetOffsetX(3);
    Effect().InnerShadow().SetOffsetY(0);
    Drawer.TextOut(0, 0, u"I");
    // Along the middle row of the I: blue, the red stroke, the letter's left
    // edge in the inner shadow's white, its black fill, red again, blue.
    const int32_t Row = Drawer.TextExtent(u"I").cy / 2;
    // Each pixel within 4 levels of one of the four colours, in runs.
    const std::vector<TBgr> Solid{{255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}};
    // TBgr lists blue first, so {255, 0, 0} is the blue canvas and {0, 0, 255} the red stroke.
    std::vector<TBgr> Seen;
    // Goes 2 pixels past the text's box, so the canvas to its right is seen again at the end.
    for (int32_t X = 0; X < Drawer.TextExtent(u"I").cx + 2; ++X) {
        const TBgr P = PixelAt(Target, X, Row);
        // Blended edge pixels match none of the four and are passed over. A colour is recorded
        // only when it differs from the last one, so a run counts once while red and blue can
        // still return on the right.
        for (const TBgr& Colour : Solid)
            if (std::abs(P.B - Colour.B) <= 4 && std::abs(P.G - Colour.G) <= 4 &&
                std::abs(P.R - Colour.R) <= 4 && (Seen.empty() || !(Seen.back() == Colour)))
                Seen.push_back(Colour);
    }
    EXPECT_EQ(Seen,
              (std::vector<TBgr>{
                  {255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {0, 0, 255}, {255, 0, 0}}))
        << "margin " << Drawer.StyleMargin();
}

TEST_F(StyleDrawing, AStyleBeyondThePixelBudgetIsRefusedBeforeItIsDrawn) {
    Target.Canvas().Font().SetSize(200);
    Effect().Glow().SetEnabled(true);
    Effect().Glow().SetSize(100);
    // The scale widens the glow as well, to 100 x 8 = 800 pixels on each side, on top of letters
    // set at size 1600 below.
    Drawer.SetScale(8);
    Target.Canvas().Font().SetSize(1600);
    EXPECT_THROW(Drawer.TextOut(0, 0, u"Tessavane Tessavane"), ETextTooLarge);
}

TEST_F(StyleDrawing, AStyleAtFullCoverageIsExactlyItsColourOnEveryFill) {
    // A stroke deeper than the letters covers them whole.
    Effect().Stroke().SetEnabled(true);
    Effect().Stroke().SetPosition(spInside);
    Effect().Stroke().SetWidth(64);
    Effect().Stroke().SetColor(TColor(0x00B4FF)); // red 255, green 180, blue 0
    // The last fill is red 30, green 60, blue 150. A stroke blended even slightly short of full
    // would let the fill through, and the three fills would shift the colour in different
    // directions.
    for (const TColor Fill : {clBlack, clWhite, TColor(0x963C1E)}) {
        Target.Canvas().Font().SetColor(Fill);
        FillBitmap(Target, 300, 120, clBlue);
        Target.Canvas().Brush().SetStyle(bsClear);
        Drawer.TextOut(0, 0, u"Hi");
        const TTextMask& Mask = Drawer.Mask();
        // Where the mask's top left corner lies in the picture: the stroke's margin moves the
        // letters in, so mask coordinates need this added.
        const TPoint At = Drawer.TextOrigin();
        int32_t Checked = 0;
        for (int32_t Y = 1; Y + 1 < Mask.Height(); ++Y)
            for (int32_t X = 1; X + 1 < Mask.Width(); ++X) {
                // A pixel counts only if its eight neighbours are covered too, which keeps the
                // letters' blended edges out. The loops start at 1 and stop one short so that
                // those neighbours exist.
                bool Whole = true;
                for (int32_t Dy = -1; Dy <= 1; ++Dy)
                    for (int32_t Dx = -1; Dx <= 1; ++Dx)
                        Whole = Whole && Mask.ScanLine(Y + Dy)[X + Dx] >= 254;
                if (!Whole)
                    continue;
                ASSERT_EQ(PixelAt(Target, At.X + X, At.Y + Y), (TBgr{0, 180, 255}))
                    << X << "," << Y;
                ++Checked;
            }
        // Guards against a pass in which hardly a pixel qualified and the colour was never really
        // compared.
        EXPECT_GT(Checked, 100);
    }
}

TEST_F(StyleDrawing, AFaintGlowOverTransparencyKeepsItsColour) {
    // Drawn over black and over white, as a picture with alpha is.
    Effect().Glow().SetEnabled(true);
    Effect().Glow().SetSize(20);
    for (const TColor Glow : {TColor(0x2878C8), TColor(0x00B4FF), TColor(0x808080)}) {
        Effect().Glow().SetColor(Glow);
        TBitmap Black, White;
        for (auto [Picture, Under] : {std::pair{&Black, clBlack}, {&White, clWhite}}) {
            TEffectDrawer Draw(&Picture->Canvas());
            // Takes the fixture's effect and, below, its font, so the two pictures differ only in
            // what lies under the glow.
            Draw.Effect().Assign(&Effect());
            FillBitmap(*Picture, 300, 120, Under);
            Picture->Canvas().Font().Assign(&Target.Canvas().Font());
            Picture->Canvas().Brush().SetStyle(bsClear);
            Draw.TextOut(0, 0, u"Hi");
        }
        // 8 bits over black hold round(colour x alpha): the error that costs
        // at low alpha is the floor every other is measured against.
        const int32_t Want[3] = {GetBValue(Glow), GetGValue(Glow), GetRValue(Glow)};
        // Recovers the colour from its product with alpha. A red of 200 at alpha 10 is held as
        // (2000 + 127) / 255 = 8 and comes back as (2040 + 5) / 10 = 204, an error of 4 from 8-bit
        // rounding alone.
        const auto Unmixed = [](int32_t OverBlack, int32_t Alpha) {
            return std::min(255, (OverBlack * 255 + Alpha / 2) / Alpha);
        };
        // Error sums what the drawing misses the wanted colour by, and Floor what correctly
        // rounded products would miss it by at the same pixels.
        double Error = 0, Floor = 0;
        int32_t Count = 0;
        for (int32_t Y = 0; Y < 120; ++Y)
            for (int32_t X = 0; X < 300; ++X) {
                const uint8_t* B = Black.ScanLine(Y) + X * 3;
                const uint8_t* W = White.ScanLine(Y) + X * 3;
                // Over black a channel ends as colour x alpha, and over white as that plus 255 -
                // alpha, so their difference gives alpha whatever the colour. The three channels
                // are averaged with rounding: differences of 245, 245 and 246 give 245, an alpha
                // of 10.
                const int32_t Alpha = 255 - (W[0] - B[0] + W[1] - B[1] + W[2] - B[2] + 1) / 3;
                // Keeps to the faint part of the glow, alpha 4 to 15, where one level of rounding
                // shifts the recovered colour most. The solid letters drop out here too.
                if (Alpha < 4 || Alpha > 15)
                    continue;
                for (int C = 0; C < 3; ++C) {
                    Error += std::abs(Unmixed(B[C], Alpha) - Want[C]);
                    Floor += std::abs(Unmixed((Want[C] * Alpha + 127) / 255, Alpha) - Want[C]);
                }
                // Counts channels, not pixels, so the 300 asked for below stand for 100 pixels;
                // that check also keeps the division by Count defined.
                Count += 3;
            }
        ASSERT_GT(Count, 300);
        EXPECT_LE(Error, Floor) << std::hex << Glow;
        EXPECT_LE(Error / Count, 8) << std::hex << Glow;
        RecordProperty("Error" + std::to_string(Glow), std::to_string(Error / Count));
    }
}

TEST_F(StyleDrawing, AtTheBestQualitySolidTextIsExactlyItsColourOverBlackAndOverWhite) {
    Drawer.SetQuality(aqBest);
    for (const TColor Colour : {clBlack, clWhite, TColor(0x963C1E)}) {
        Target.Canvas().Font().SetColor(Colour);
        // Both backgrounds are needed: black text over black would look right even if the
        // background leaked through, and over white it would not.
        for (const TColor Under : {clBlack, clWhite}) {
            FillBitmap(Target, 300, 120, Under);
            Target.Canvas().Brush().SetStyle(bsClear);
            Drawer.TextOut(0, 0, u"Hi");
            // No style is enabled, so there is no margin and mask coordinates serve directly as
            // picture coordinates.
            const TTextMask& Mask = Drawer.Mask();
            int32_t Solid = 0;
            for (int32_t Y = 0; Y < Mask.Height(); ++Y)
                for (int32_t X = 0; X < Mask.Width(); ++X)
                    if (Mask.ScanLine(Y)[X] == 255) {
                        ++Solid;
                        ASSERT_EQ(PixelAt(Target, X, Y),
                                  (TBgr{GetBValue(Colour), GetGValue(Colour), GetRValue(Colour)}))
                            << X << "," << Y;
                    }
            // Without this, a mask that never reached 255 would pass with nothing compared.
            EXPECT_GT(Solid, 200);
        }
    }
}
