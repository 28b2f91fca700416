/*
 * Runs ParseIniInteger over a table of texts and compares each result with the expected 32-bit
 * value, or with nullopt where the text is not accepted.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

TEST(IniFile, IntegersFollowTheProfileStringRules) {
    struct Case {
        const char16_t* Text;
        std::optional<int32_t> Value;
    };
    // Hexadecimal digits fill the 32-bit pattern, so $ffffffff becomes -1, while decimal
    // 2147483648 is out of range. A minus sign may stand before $ but not before 0x.
    const Case Cases[] = {
        {u"0", 0},
        {u"33", 33},
        {u"-16777201", -16777201},
        {u"+5", 5},
        {u"0x0000FF", 255},
        {u"0XfF", 255},
        {u"$FF", 255},
        {u"$ffffffff", -1},
        {u"-$10", -16},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"2147483648", std::nullopt},
        {u"0x", std::nullopt}, // too short for hexadecimal, and not decimal
        {u"$", std::nullopt},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"yes", std::nullopt},
        {u"12a", std::nullopt},
        {u"1.5", std::nullopt},
        {u"-", std::nullopt},
        {u"-0x10", std::nullopt},
        {u"$1FFFFFFFF", std::nullopt},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ParseIniInteger(C.Text), C.Value) << "case " << (&C - Cases);
}
