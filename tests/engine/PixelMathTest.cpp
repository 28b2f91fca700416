/*
 * Pins down the integer arithmetic behind the blends: channel mixing, alpha scaling and rounding,
 * each compared with a floating-point or worked value.
 */
#include "engine/PixelMath.h"

#include <gtest/gtest.h>

// Every channel, source and weight against the definition p + floor((s - p) w / 256).
TEST(PixelMath, MixChannelMatchesFloorDivisionOnEveryInput) {
    for (int W = 0; W < 256; ++W)
        for (int P = 0; P < 256; ++P)
            for (int S = 0; S < 256; ++S) {
                const int Expected = P + int(std::floor((S - P) * W / 256.0));
                const int Actual = MixChannel(uint8_t(P), uint8_t(S), uint32_t(W));
                // Compared by hand and stopped at the first mismatch, as there are 256 * 256 * 256
                // cases, over 16 million.
                if (Actual != Expected)
                    FAIL() << "p " << P << " s " << S << " w " << W << ": " << Actual
                           << " != " << Expected;
            }
}

TEST(PixelMath, MixChannelExamples) {
    // The floor makes the two directions uneven: 75 up from 0, but 76 down from 255, as -75.7
    // becomes -76.
    EXPECT_EQ(MixChannel(0, 255, 76), 75);
    EXPECT_EQ(MixChannel(255, 0, 76), 179);
    EXPECT_EQ(MixChannel(0, 255, 254), 253);
}

TEST(PixelMath, AlphaFactorsAndWeights) {
    for (uint32_t Alpha = 0; Alpha <= 100; ++Alpha)
        EXPECT_EQ(AlphaFactor(Alpha), Alpha * 256 / 100);
    EXPECT_EQ(AlphaFactor(0), 0u);
    EXPECT_EQ(AlphaFactor(50), 128u);
    EXPECT_EQ(AlphaFactor(70), 179u);
    EXPECT_EQ(AlphaFactor(100), 256u);
    EXPECT_EQ(AlphaFactor(255), 256u); // above 100 counts as 100
    // Scaling to 256 instead of 255 keeps coverage exact at full alpha: 255 * 256 / 256 = 255,
    // while alpha 50 gives 127.5, cut to 127.
    EXPECT_EQ(WeightOf(255, AlphaFactor(50)), 127u);
    EXPECT_EQ(WeightOf(255, AlphaFactor(70)), 178u);
    for (uint32_t Coverage = 0; Coverage < 256; ++Coverage)
        EXPECT_EQ(WeightOf(Coverage, AlphaFactor(100)), Coverage);
}

TEST(PixelMath, RoundHalfEven) {
    // Ties go to the even neighbour on both sides of zero; other values go to the nearest.
    const std::pair<double, int> Cases[] = {{0.5, 0},   {1.5, 2},     {2.5, 2},   {-0.5, 0},
                                            {-1.5, -2}, {-2.5, -2},   {10.5, 10}, {10.2, 10},
                                            {91.8, 92}, {127.5, 128}, {-0.4, 0},  {-0.6, -1}};
    for (const auto& [Value, Expected] : Cases)
        EXPECT_EQ(RoundHalfEven(Value), Expected) << Value;
}
