/*
 * Covers the settings format from bytes to values: DecodeSettingsText picks the encoding, TIniFile
 * parses the text into sections and keys, and ParseIniInteger converts a value to a number. Values
 * are then read with a default that comes back when the key is missing or does not parse. A round
 * trip through ToText and LoadFromText checks that writing protects whatever reading would
 * otherwise strip. A file that cannot be opened raises EFOpenError.
 */
#include "platform/files/IniFile.h"

#include <gtest/gtest.h>

TEST(IniFile, IntegersFollowTheProfileStringRules) {
    struct Case {
        const char16_t* Text;
        std::optional<int32_t> Value;
    };
    // nullopt is distinct from zero, which lets a caller tell the text 0 from text that is no
    // number. The whole text must match: 12a and 1.5 are refused, not read as 12 and 1.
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

#include "platform/Exceptions.h"
#include "platform/files/TextEncoding.h"

TEST(IniFile, ReadsValuesByTheProfileStringRules) {
    TIniFile Ini;
    // The first sections end their lines with CR LF and the later ones with LF alone, so both
    // endings are covered by one text.
    Ini.LoadFromText(u"; a comment\r\n"
                     u"[Font]\r\n"
                     u"  Size = 48  \r\n"
                     u"Name=  \"  Spaced Out  \"  \r\n"
                     u"size=12\r\n"
                     u";Bold=1\r\n"
                     u"Quote=\"\r\n"
                     u"Empty=\r\n"
                     u"NoEquals\r\n"
                     u"[other]\n"
                     u"Hex=0x0000FF\n"
                     u"Dollar=$FF\n"
                     u"Bad=12a\n"
                     u"[FONT]\n"
                     u"Italic=1\n");
    struct Case {
        const char16_t* Section;
        const char16_t* Key;
        const char16_t* Value;
    };
    const Case Cases[] = {
        {u"font", u"size", u"48"},             // case ignored, the first occurrence wins
        {u"FONT", u"NAME", u"  Spaced Out  "}, // blanks dropped, then one pair of quotes
        {u"font", u"Quote", u"\""},            // a lone quotation mark stays
        {u"font", u"Empty", u""},
        {u"font", u"Bold", u"default"}, // commented out
        {u"font", u"NoEquals", u"default"},
        {u"font", u"Italic", u"default"}, // in a later section of the same name
        {u"missing", u"Size", u"default"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Ini.ReadString(C.Section, C.Key, u"default"), C.Value)
            << std::string(C.Key, C.Key + std::char_traits<char16_t>::length(C.Key));
    EXPECT_EQ(Ini.ReadInteger(u"other", u"Hex", 0), 255);
    EXPECT_EQ(Ini.ReadInteger(u"other", u"Dollar", 0), 255);
    // 12a does not parse as an integer, so the default 7 is returned and not the leading 12. The
    // empty value below is treated the same way.
    EXPECT_EQ(Ini.ReadInteger(u"other", u"Bad", 7), 7);
    EXPECT_EQ(Ini.ReadInteger(u"font", u"Empty", 7), 7);
    // The value is 48, so a number other than zero reads as true, and the default false shows that
    // the stored value was used.
    EXPECT_TRUE(Ini.ReadBool(u"font", u"Size", false));
}

TEST(IniFile, WritesWhatItReadsBack) {
    TIniFile Ini;
    // Outer blanks and one pair of quotes are dropped on reading, so these values survive only if
    // writing guards them. The others check that an equals sign, a semicolon, non-ASCII letters
    // and an empty value come back unchanged.
    const UnicodeString Values[] = {u"plain", u"  leading", u"trailing  ", u"\"quoted\"",
                                    u"\"",    u"",          u"Ünïcödé €",  u"a=b;c"};
    // Names run from K0 to K7. The digit is a single character, so this scheme holds for at most
    // ten values.
    int Key = 0;
    for (const UnicodeString& Value : Values)
        Ini.WriteString(u"text", u"K" + UnicodeString(1, char16_t(u'0' + Key++)), Value);
    Ini.WriteInteger(u"text", u"K1", -16777201); // rewriting keeps the key's place
    TIniFile Again;
    Again.LoadFromText(Ini.ToText());
    Key = 0;
    for (const UnicodeString& Value : Values) {
        const UnicodeString Name = u"K" + UnicodeString(1, char16_t(u'0' + Key++));
        // The default ? equals none of the values, so a lost key shows up even where the expected
        // value is empty. K1 is compared with the integer that replaced its first text.
        EXPECT_EQ(Again.ReadString(u"text", Name, u"?"), Name == u"K1" ? u"-16777201" : Value);
    }
    // The section line takes 7 characters and K0=plain with its line feed 9, which makes 16. A
    // plain value is therefore written without quotes.
    EXPECT_EQ(Ini.ToText().substr(0, 16), u"[text]\nK0=plain\n");
}

TEST(IniFile, DecodesEachEncodingItMeets) {
    struct Case {
        std::string Bytes;
        UnicodeString Text;
    };
    // The UTF-16 cases pass a length of 10, two for the mark and eight for four letters, because
    // they contain zero bytes. The UTF-8 mark is a separate literal, since the c, a and f after it
    // would be read as further hexadecimal digits of the escape.
    const Case Cases[] = {
        {"caf\xc3\xa9", u"café"}, // UTF-8
        {"\xef\xbb\xbf"
         "caf\xc3\xa9",
         u"café"}, // UTF-8 with a byte order mark
        {std::string("\xff\xfe"
                     "c\0a\0f\0\xe9\0",
                     10),
         u"café"},                                             // UTF-16 little-endian
        {std::string("\xfe\xff\0c\0a\0f\0\xe9", 10), u"café"}, // UTF-16 big-endian
        {"caf\xe9 \x80 \x96 \x9f \x81", u"café € – Ÿ \u0081"}, // Windows-1252
    };
    for (const Case& C : Cases)
        EXPECT_EQ(DecodeSettingsText(C.Bytes), C.Text) << C.Bytes;
}

TEST(IniFile, AFileThatCannotBeReadIsReported) {
    TIniFile Ini;
    try {
        Ini.LoadFromFile(u"/nonexistent/design.tvn");
        FAIL() << "no error";
    } catch (const EFOpenError& Error) {
        EXPECT_NE(std::string(Error.what()).find("Cannot open file \"/nonexistent/design.tvn\""),
                  std::string::npos)
            << Error.what();
    }
}
