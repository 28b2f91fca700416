/*
 * Checks the integer geometry behind text drawing against values worked out by hand: scaling
 * supersampled extents down, widening italics, boxing turned text and aligning row strides. Each
 * test calls one free function on literal inputs, with no canvas or font involved.
 */
#include "engine/TextGeometry.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(TextGeometry, SupersampledExtentsScaleDownRoundingUp) {
    EXPECT_EQ(ScaleDownExtent({100, 40}, 3), (TSize{34, 14}));
    EXPECT_EQ(ScaleDownExtent({100, 40}, 4), (TSize{25, 10}));
    EXPECT_EQ(ScaleDownExtent({101, 41}, 4), (TSize{26, 11}));
    EXPECT_EQ(ScaleDownExtent({7, 0}, 1), (TSize{7, 0}));
}

TEST(TextGeometry, ItalicWideningRoundsHalvesToEven) {
    // The widening is 0.3 of the mean character width: 100 pixels over 10 characters is 10 each,
    // so 3 are added.
    EXPECT_EQ(WidenItalic(35, 1), 45); // 10.5 rounds to 10
    EXPECT_EQ(WidenItalic(100, 10), 103);
    EXPECT_EQ(WidenItalic(50, 0), 50); // an empty text is not widened
    EXPECT_EQ(WidenItalic(25, 1), 33); // 7.5 rounds to 8
}

TEST(TextGeometry, RotatedBoundsTurnTheBoxAboutItsCentre) {
    constexpr double Pi = std::numbers::pi;
    struct Case {
        double Degrees;
        TSize Size;
        TSize Expected;
        TPoint Origin;
    };
    // At 45 degrees both sides are (100 + 20) x 0.7071 = 84.85, expected as 84: the fraction is
    // dropped here, while ScaleDownExtent rounds up.
    const Case Cases[] = {
        {90, {100, 20}, {20, 100}, {0, 100}},   // reference point bottom-left, running up
        {-90, {100, 20}, {20, 100}, {20, 0}},   // top-right, running down
        {180, {100, 20}, {100, 20}, {100, 20}}, // bottom-right, upside down
        {270, {100, 20}, {20, 100}, {20, 0}},   {45, {100, 20}, {84, 84}, {0, 70}},
    };
    for (const Case& C : Cases) {
        const TRotatedBox Box = RotatedBounds(C.Size, C.Degrees * Pi / 180);
        EXPECT_EQ(Box.Size, C.Expected) << C.Degrees;
        EXPECT_EQ(Box.Origin, C.Origin) << C.Degrees;
    }
}

TEST(TextGeometry, RowStridesAreMultiplesOfFour) {
    const std::pair<int32_t, int32_t> Cases[] = {{0, 0}, {1, 4}, {5, 8}, {8, 8}, {9, 12}};
    for (const auto& [Width, Stride] : Cases)
        EXPECT_EQ(AlignedStride(Width), Stride) << Width;
}
