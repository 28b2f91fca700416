/*
 * Checks that ColorToRGB turns system colour codes into fixed RGB values and returns plain colours
 * as they are, and that a colour keeps red in its lowest byte.
 */
#include "platform/Color.h"

#include <gtest/gtest.h>

TEST(ColorToRGB, ResolvesSystemColoursThroughTheClassicTable) {
    struct Case {
        TColor Color;
        TColor Expected;
    };
    const Case Cases[] = {
        {clBtnFace, 0xF0F0F0},
        {static_cast<TColor>(0xFF00000F), 0xF0F0F0},
        {clWindow, 0xFFFFFF},
        {clWindowText, 0x000000},
        {clHighlight, RGB(0, 120, 215)},
        {clHighlightText, 0xFFFFFF},
        {clBtnShadow, 0xA0A0A0},
        {clInfoBk, RGB(255, 255, 225)},
        {clMenuBar, 0xF0F0F0},
        {clSystemColor | 200, clBlack}, // past the table
        {0x123456, 0x123456},           // plain colours pass through
        {clWhite, clWhite},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ColorToRGB(C.Color), C.Expected) << std::hex << C.Color;
}

TEST(ColorToRGB, ChannelOrderIsRedInTheLowByte) {
    EXPECT_EQ(GetRValue(clRed), 255);
    EXPECT_EQ(GetBValue(clRed), 0);
    // Red 1 fills bits 0 to 7, green 2 bits 8 to 15 and blue 3 bits 16 to 23.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201);
}
