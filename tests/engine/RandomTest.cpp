/*
 * Fixes the exact numbers the engine's generator returns, since anything seeded depends on them.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Leaves the shared seed where the last draw put it, so a caller can check RandSeed afterwards.
std::vector<uint32_t> Draw(uint32_t Seed, std::initializer_list<uint32_t> Ranges) {
    SetRandSeed(Seed);
    std::vector<uint32_t> Values;
    for (uint32_t Range : Ranges)
        Values.push_back(Random(Range));
    return Values;
}

} // namespace

TEST(Random, SequencesFromKnownSeeds) {
    using V = std::vector<uint32_t>;
    EXPECT_EQ(Draw(0, {100, 100, 100, 100, 100, 100}), (V{0, 3, 86, 20, 27, 67}));
    EXPECT_EQ(RandSeed(), 2884733762u);
    EXPECT_EQ(Draw(0, {256, 256, 256, 256, 256, 256}), (V{0, 8, 220, 51, 69, 171}));
    EXPECT_EQ(Draw(12345, {1u << 31, 1u << 31, 1u << 31}), (V{827533967, 621383883, 171229690}));
}

TEST(Random, ZeroRangeReturnsZeroAndStillAdvances) {
    using V = std::vector<uint32_t>;
    // The fourth draw, 202 of 1000, matches the 20 of 100 drawn fourth from this seed above.
    EXPECT_EQ(Draw(0, {0, 0, 0, 1000}), (V{0, 0, 0, 202}));
    EXPECT_EQ(RandSeed(), 870078620u);
}

TEST(Random, StaysBelowItsRange) {
    SetRandSeed(7);
    for (int I = 0; I < 10000; ++I)
        ASSERT_LT(Random(3), 3u);
}
