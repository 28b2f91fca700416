/*
 * Runs the in-place filters of a text mask (blur, outline, spray and mirrors) and compares whole
 * masks with expected rows. Rows copies a mask into vectors, so a state can be kept from before a
 * filter overwrites it. The blur is held against SlowBlur, a plain reference that must be computed
 * first, from the untouched mask. The spray draws from the engine's shared random seed, so its
 * tests set that seed just before the call.
 */
#include "MaskFixtures.h"

#include "engine/EngineErrors.h"
#include "engine/MaskFilters.h"
#include "engine/PixelMath.h"
#include "engine/Random.h"
#include "engine/TextMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Copies Width bytes from each scan line, top row first, so any padding between rows stays out of
// the comparisons.
std::vector<std::vector<uint8_t>> Rows(const TTextMask& Mask) {
    std::vector<std::vector<uint8_t>> Result;
    for (int32_t Y = 0; Y < Mask.Height(); ++Y)
        Result.emplace_back(Mask.ScanLine(Y), Mask.ScanLine(Y) + Mask.Width());
    return Result;
}

// About three pixels in ten are forced to zero, giving the mix of empty and covered areas that a
// text mask has.
void FillRandom(TTextMask& Mask, int32_t Width, int32_t Height, std::mt19937& Generator) {
    Mask.SetSize(Width, Height);
    std::uniform_int_distribution<int> Byte(0, 255);
    std::bernoulli_distribution Empty(0.3);
    for (int32_t Y = 0; Y < Height; ++Y)
        for (int32_t X = 0; X < Width; ++X)
            Mask.ScanLine(Y)[X] = Empty(Generator) ? 0 : uint8_t(Byte(Generator));
}

// The blur as first defined: 25 clamped samples per pixel, the mean rounded
// in floating point, the pixel mixed towards it.
std::vector<std::vector<uint8_t>> SlowBlur(const TTextMask& Mask, uint8_t Strength) {
    // Samples come from this copy while results go to another, so no pixel is averaged from
    // neighbours already blurred.
    const auto Source = Rows(Mask);
    auto Result = Source;
    // Turns a strength of 0 to 100 into a weight of 0 to 255: 30 gives 76.5, which rounds to the
    // even 76.
    const int32_t A = RoundHalfEven(Strength * 255 / 100.0);
    const int32_t W = Mask.Width(), H = Mask.Height();
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) {
            int32_t Sum = 0;
            // Coordinates beyond the edge are clamped, so border pixels count several times and
            // the divisor stays 25 everywhere.
            for (int32_t Dy = -2; Dy <= 2; ++Dy)
                for (int32_t Dx = -2; Dx <= 2; ++Dx)
                    Sum += Source[size_t(std::clamp(Y + Dy, 0, H - 1))]
                                 [size_t(std::clamp(X + Dx, 0, W - 1))];
            const int32_t V = RoundHalfEven(Sum / 25.0);
            const int32_t Old = Source[size_t(Y)][size_t(X)];
            // A weight of 255 takes the mean itself. Through the division by 256 it would fall
            // short: from 0 towards 255 the mix gives floor(254.004) = 254.
            Result[size_t(Y)][size_t(X)] =
                uint8_t(A == 255 ? V : Old + int32_t(std::floor((V - Old) * A / 256.0)));
        }
    return Result;
}

void Dot(TTextMask& Mask, int32_t Width, int32_t Height, int32_t X, int32_t Y) {
    Mask.SetSize(Width, Height);
    for (int32_t Row = 0; Row < Height; ++Row)
        std::fill_n(Mask.ScanLine(Row), Width, uint8_t(0));
    Mask.ScanLine(Y)[X] = 255;
}

} // namespace

TEST(MaskFilters, BlurShareRoundsHalvesToEven) {
    for (uint32_t Strength = 0; Strength <= 100; ++Strength)
        EXPECT_EQ(BlurShare(Strength), uint32_t(RoundHalfEven(Strength * 255 / 100.0))) << Strength;
    // The products ending in .5 show the rule: 50 gives 127.5 and goes up to 128, while 70 gives
    // 178.5 and goes down to 178. A strength of 255 is held at a share of 255 instead of growing
    // to 650.
    const std::pair<uint32_t, uint32_t> Cases[] = {{50, 128}, {30, 76},   {10, 26}, {70, 178},
                                                   {90, 230}, {100, 255}, {0, 0},   {255, 255}};
    for (const auto& [Strength, Share] : Cases)
        EXPECT_EQ(BlurShare(Strength), Share) << Strength;
    EXPECT_EQ(BlurPixel(0, 255, 76), 75);
    EXPECT_EQ(BlurPixel(255, 0, 76), 179);
    // Covers each sum that 25 bytes can have, 0 to 6375. A tie cannot occur here, as Sum / 25 is
    // never a whole number and a half.
    for (uint32_t Sum = 0; Sum <= 25 * 255; ++Sum)
        ASSERT_EQ(MeanOf25(Sum), uint32_t(RoundHalfEven(Sum / 25.0))) << Sum;
}

TEST(MaskFilters, FastBlurEqualsTheDirectDefinition) {
    std::mt19937 Generator(2026);
    // Shapes narrower or lower than the five-pixel window matter most, since both edges then clamp
    // for the same pixel; in the 1 x 1 mask all 25 samples are one pixel.
    const std::pair<int32_t, int32_t> Shapes[] = {{1, 1}, {1, 7},   {7, 1},   {2, 2},  {3, 3},
                                                  {4, 5}, {5, 4},   {13, 9},  {64, 3}, {3, 64},
                                                  {6, 6}, {33, 17}, {200, 2}, {2, 90}};
    for (const auto& [Width, Height] : Shapes)
        for (int Strength = 0; Strength <= 100; ++Strength) {
            TTextMask Mask(nullptr);
            FillRandom(Mask, Width, Height, Generator);
            // Has to come before Blur, which replaces the mask's own pixels.
            const auto Expected = SlowBlur(Mask, uint8_t(Strength));
            Mask.Blur(uint8_t(Strength));
            ASSERT_EQ(Rows(Mask), Expected) << Width << "x" << Height << " strength " << Strength;
        }
}

TEST(MaskFilters, BlurOfASinglePixel) {
    TTextMask Inside(nullptr);
    Dot(Inside, 9, 9, 4, 4);
    Inside.Blur(100);
    for (int32_t Y = 0; Y < 9; ++Y)
        for (int32_t X = 0; X < 9; ++X) {
            // The dot is inside the window of each pixel up to two steps away, and 255 / 25 = 10.2
            // rounds to 10.
            const bool Near = std::abs(X - 4) <= 2 && std::abs(Y - 4) <= 2;
            EXPECT_EQ(Inside.ScanLine(Y)[X], Near ? 10 : 0) << X << "," << Y;
        }
    TTextMask Corner(nullptr);
    // Offsets -2, -1 and 0 all clamp to 0 on each axis, so the corner pixel samples itself 3 * 3
    // times.
    Dot(Corner, 6, 6, 0, 0);
    Corner.Blur(100);
    EXPECT_EQ(Corner.ScanLine(0)[0], 92); // nine copies of the corner: 2295 / 25
    TTextMask Still(nullptr), Original(nullptr);
    Dot(Still, 6, 6, 2, 3);
    Dot(Original, 6, 6, 2, 3);
    Still.Blur(0);
    EXPECT_EQ(Rows(Still), Rows(Original));
}

TEST(MaskFilters, OutlineLightsTheEdges) {
    TTextMask Edge(nullptr);
    // An inner pixel becomes a quarter of four differences across it: vertical, horizontal and
    // both diagonals. On either side of the step the vertical one is 0 and the others 255, so 765
    // / 4 = 191. Both columns reach 191 only if the differences are taken from the original
    // values, not from neighbours already replaced. Border pixels keep theirs.
    FillMask(Edge, {{0, 0, 0, 255, 255, 255},
                    {0, 0, 0, 255, 255, 255},
                    {0, 0, 0, 255, 255, 255},
                    {0, 0, 0, 255, 255, 255}});
    Edge.Outline();
    EXPECT_EQ(Rows(Edge), (std::vector<std::vector<uint8_t>>{{0, 0, 0, 255, 255, 255},
                                                             {0, 0, 191, 191, 0, 255},
                                                             {0, 0, 191, 191, 0, 255},
                                                             {0, 0, 0, 255, 255, 255}}));

    TTextMask Small(nullptr);
    FillMask(Small, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    Small.Outline();
    // d1 = |80 - 20|, d2 = |60 - 40|, d3 = |70 - 30|, d4 = |90 - 10|
    EXPECT_EQ(Rows(Small), (std::vector<std::vector<uint8_t>>{
                               {10, 20, 30}, {40, (60 + 20 + 40 + 80) / 4, 60}, {70, 80, 90}}));

    TTextMask Flat(nullptr);
    // Two rows leave no pixel with neighbours on all sides, so nothing changes.
    FillMask(Flat, {{1, 2, 3}, {4, 5, 6}});
    Flat.Outline();
    EXPECT_EQ(Rows(Flat), (std::vector<std::vector<uint8_t>>{{1, 2, 3}, {4, 5, 6}}));
}

TEST(MaskFilters, SprayOfZeroKeepsTheMaskAndTakesThreeDrawsAPixel) {
    TTextMask Mask(nullptr);
    FillMask(Mask, {{1, 2, 3}, {4, 5, 6}});
    SetRandSeed(0);
    Mask.Spray(0);
    EXPECT_EQ(Rows(Mask), (std::vector<std::vector<uint8_t>>{{1, 2, 3}, {4, 5, 6}}));
    const uint32_t After = RandSeed();
    SetRandSeed(0);
    // Six pixels at three draws each. The range passed does not matter, because a draw advances
    // the seed in the same way for any range, so equal seeds mean an equal number of draws.
    for (int I = 0; I < 18; ++I)
        Random(1);
    EXPECT_EQ(After, RandSeed());
}

TEST(MaskFilters, SprayTakesValuesFromNearbyPixels) {
    std::mt19937 Generator(5);
    TTextMask Mask(nullptr);
    Mask.SetSize(20, 10);
    // The 200 values 0 to 199 fit a byte without repeats, so V % 20 and V / 20 give back the
    // column and row a value came from.
    for (int32_t Y = 0; Y < 10; ++Y)
        for (int32_t X = 0; X < 20; ++X)
            Mask.ScanLine(Y)[X] = uint8_t(Y * 20 + X); // every value says where it was
    SetRandSeed(99);
    Mask.Spray(2);
    int Moved = 0;
    for (int32_t Y = 0; Y < 10; ++Y)
        for (int32_t X = 0; X < 20; ++X) {
            const int32_t V = Mask.ScanLine(Y)[X];
            Moved += V != Y * 20 + X;
            // A sample may itself have moved earlier in the pass, so allow two hops.
            EXPECT_LE(std::abs(V % 20 - X), 4);
            EXPECT_LE(std::abs(V / 20 - Y), 4);
        }
    // A loose lower bound out of 200 pixels, only to show that the spray did move values.
    EXPECT_GT(Moved, 60);

    TTextMask Empty(nullptr);
    // A mask that was never given a size has no line to read, and the spray reports that as an
    // error.
    EXPECT_THROW(Empty.Spray(3), EInvalidLine);
}

TEST(MaskFilters, MirrorsTwiceRestoreTheMask) {
    TTextMask Mask(nullptr);
    // Odd in both directions, so the middle column and the middle row have to stay where they are.
    FillMask(Mask, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}});
    const auto Original = Rows(Mask);
    Mask.HorzMirror();
    EXPECT_EQ(Rows(Mask)[0], (std::vector<uint8_t>{5, 4, 3, 2, 1}));
    Mask.HorzMirror();
    EXPECT_EQ(Rows(Mask), Original);
    Mask.VertMirror();
    EXPECT_EQ(Rows(Mask)[0], Original[2]);
    EXPECT_EQ(Rows(Mask)[1], Original[1]);
    Mask.VertMirror();
    EXPECT_EQ(Rows(Mask), Original);

    TTextMask Column(nullptr);
    // One pixel wide, so mirroring sideways changes nothing, and the two rows must not trade
    // places either.
    FillMask(Column, {{1}, {2}});
    Column.HorzMirror();
    EXPECT_EQ(Rows(Column), (std::vector<std::vector<uint8_t>>{{1}, {2}}));
    TTextMask Row(nullptr);
    FillMask(Row, {{1, 2}});
    Row.VertMirror();
    EXPECT_EQ(Rows(Row), (std::vector<std::vector<uint8_t>>{{1, 2}}));
}
