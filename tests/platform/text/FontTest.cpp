/*
 * Checks TFont's conversion between points and pixel heights, its two views of the style (a set
 * and a TLogFont), its change notifications, copying and defaults. Each test makes its own TFont
 * and reads back through one accessor what it set through another.
 */
#include "platform/text/Font.h"

#include <gtest/gtest.h>

TEST(Font, PointsBecomePixelsAt96PerInch) {
    struct Case {
        int32_t Size;
        int32_t Height;
    };
    // The height is -Size * 96 / 72, rounded: 8 points give 10.67 and so -11, 200 give 266.67 and
    // so -267. Reading the size back must undo the rounding: 11 * 72 / 96 = 8.25 gives 8 again.
    const Case Cases[] = {{33, -44}, {8, -11}, {1, -1}, {9, -12}, {200, -267}, {0, 0}};
    for (const Case& C : Cases) {
        TFont Font;
        Font.SetSize(C.Size);
        EXPECT_EQ(Font.Height(), C.Height) << C.Size;
        EXPECT_EQ(Font.Size(), C.Size) << C.Size;
    }
}

TEST(Font, SizeFromAPixelHeightRoundsHalvesAwayFromZero) {
    TFont Font;
    Font.SetHeight(-2); // 1.5 points
    EXPECT_EQ(Font.Size(), 2);
    Font.SetHeight(-10); // 7.5 points
    EXPECT_EQ(Font.Size(), 8);
}

TEST(Font, StyleAndDescriptionAgree) {
    TFont Font;
    Font.SetStyle({fsBold, fsItalic});
    EXPECT_EQ(Font.LogFont().Weight, FW_BOLD);
    EXPECT_EQ(Font.LogFont().Italic, 1);
    EXPECT_EQ(Font.LogFont().Underline, 0);

    TLogFont Description = Font.LogFont();
    // Bold goes with the weight, while italic stays from the first SetStyle.
    Description.Weight = FW_NORMAL;
    Description.StrikeOut = 1;
    Description.Escapement = 900;
    Font.SetLogFont(Description);
    EXPECT_EQ(Font.Style(), (TFontStyles{fsItalic, fsStrikeOut}));
    EXPECT_EQ(Font.LogFont().Escapement, 900);
}

TEST(Font, NotifiesRealChangesOnly) {
    TFont Font;
    int Changes = 0;
    Font.OnChange = [&](TFont&) { ++Changes; };
    Font.SetName(u"Arial");
    Font.SetName(u"Arial");
    Font.SetName(u""); // an empty name is ignored
    Font.SetSize(33);
    Font.SetSize(33);
    Font.SetColor(clRed);
    Font.SetColor(clRed);
    Font.SetStyle({fsBold});
    Font.SetStyle({fsBold});
    // One each for name, size, colour and style; the repeated calls and the empty name add
    // nothing.
    EXPECT_EQ(Changes, 4);
    EXPECT_EQ(Font.Name(), u"Arial");
}

TEST(Font, AssignCopiesDescriptionAndColour) {
    TFont Source;
    Source.SetName(u"Arial");
    Source.SetSize(33);
    Source.SetColor(clRed);
    Source.SetStyle({fsUnderline});
    TFont Copy;
    Copy.Assign(&Source);
    EXPECT_EQ(Copy.LogFont(), Source.LogFont());
    EXPECT_EQ(Copy.Color(), clRed);
}

TEST(Font, DefaultsAreTheDesktopsDefaultFont) {
    TFont Font;
    EXPECT_EQ(Font.Name(), u"Tahoma");
    EXPECT_EQ(Font.Size(), 8);
    EXPECT_EQ(Font.Color(), clWindowText);
    EXPECT_EQ(Font.Charset(), DEFAULT_CHARSET);
    EXPECT_TRUE(Font.Style().Empty());
}
