/*
 * Checks how a TDesign travels to and from its text file: the bytes Save writes, what Load makes
 * of them, and the errors and notes on the way. Tests either save a design and compare the loaded
 * one with it, or write raw bytes by hand, so that reading is tested apart from writing. A value
 * that cannot be used is expected to be limited to its range or replaced by the start-up value,
 * not to stop the load. The last test needs no file: it holds the key table against what Write
 * puts out.
 */
#include "../StartUpDesignFile.h"

#include "document/Design.h"
#include "document/DesignKeys.h"
#include "platform/Exceptions.h"
#include "platform/files/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder, and
// file names can repeat between tests.
class DesignFiles : public testing::Test {
protected:
    UnicodeString Path(const char* Name) const {
        return Dir.filePath(QString::fromLatin1(Name)).toStdU16String();
    }
    // Opened without the Text flag, so line ends and bytes above 127 reach the disk as given. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    void WriteBytes(const char* Name, const std::string& Bytes) const {
        QFile File(QString::fromStdU16String(Path(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes.data(), qint64(Bytes.size()));
    }
    std::string ReadBytes(const char* Name) const {
        QFile File(QString::fromStdU16String(Path(Name)));
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return File.readAll().toStdString();
    }
    QTemporaryDir Dir;
};

// The numbers must lie within the ranges Load accepts, or the round trip would return limited
// values; OffsetX = -20 and StrokeWidth = 64 sit right on a limit. A new field needs a value other
// than its start-up one here or in another test, or its loss in the file would go unnoticed.
TDesign Everything() {
    TDesign Design;
    Design.Text = u"  Grüße, 東京 & \"quotes\"  ";
    Design.Font = u"Liberation Serif";
    Design.Size = 120;
    Design.Bold = Design.Italic = Design.Outline = Design.StrikeOut = true;
    Design.Underline = Design.HorzMirror = Design.VertMirror = true;
    Design.Texture = true;
    Design.Image = u"/home/user/Pictures/wood grain.png";
    Design.Style = 3;
    Design.TextColor = 0x123456;
    Design.BackgroundColor = clBtnFace;
    Design.Transparent = true;
    Design.Gradual = true;
    Design.StartColor = 0x00FF00;
    Design.EndColor = 0x0000FF;
    Design.Layout = 5;
    Design.Shadow = true;
    Design.ShadowColor = 0x808080;
    Design.ShadowBlur = 12;
    Design.ShadowAlpha = 34;
    Design.OffsetX = -20;
    Design.OffsetY = 20;
    Design.Blur = 5;
    Design.Alpha = 60;
    Design.Angle = -360;
    Design.Noise = 255;
    Design.Spray = 200;
    Design.Stroke = Design.Glow = Design.InnerShadow = Design.Bevel = true;
    Design.StrokeColor = 0x0A0B0C;
    Design.StrokeWidth = 64;
    Design.StrokePosition = 2;
    Design.StrokeAlpha = 1;
    Design.GlowColor = 0x00FFFF;
    Design.GlowSize = 100;
    Design.GlowSpread = 40;
    Design.GlowAlpha = 0;
    Design.InnerShadowColor = 0x112233;
    Design.InnerShadowSize = 0;
    Design.InnerShadowAlpha = 99;
    Design.InnerShadowOffsetX = -100;
    Design.InnerShadowOffsetY = 100;
    Design.BevelStyle = 3;
    Design.BevelTechnique = 1;
    Design.BevelSize = 64;
    Design.BevelDepth = 1000;
    Design.BevelAngle = 360;
    Design.BevelAltitude = 0;
    Design.HighlightColor = 0xFFEEDD;
    Design.HighlightAlpha = 10;
    Design.ShadeColor = 0x010203;
    Design.ShadeAlpha = 20;
    return Design;
}

} // namespace

TEST_F(DesignFiles, EverythingReadsBackAsItWasWritten) {
    const TDesign Written = Everything();
    Written.Save(Path("all.tvn"));
    EXPECT_EQ(TDesign::Load(Path("all.tvn")), Written);

    TDesign Long;
    Long.Text = UnicodeString(2990, u'x') + u"  end ";
    Long.Save(Path("long.tvn"));
    EXPECT_EQ(TDesign::Load(Path("long.tvn")).Text, Long.Text); // whole, blanks and all
}

// Compared byte for byte, so a changed default, key order or line end shows up here, and
// StartUpDesignFile has to change with it.
TEST_F(DesignFiles, WritesTheKeysInTheirOrderWithTheStylesLast) {
    TDesign{}.Save(Path("start.tvn")); // the start-up design
    EXPECT_EQ(ReadBytes("start.tvn"), StartUpDesignFile);
}

// The text bytes E9 and 80 are not valid UTF-8 here; they have to be read as Windows-1252, where
// they are é and €. Section names come in mixed case, and the Size in [Unknown] must not disturb
// the one in [Font].
TEST_F(DesignFiles, ReadsFilesOfTheOlderProgram) {
    WriteBytes("old.tvn", "[TEXT]\r\nText=Caf\xe9 \x80 \"quoted\"  \r\n"
                          "[Font]\r\nFont=Tahoma\r\nSize=500\r\nBold=2\r\nItalic=maybe\r\n"
                          "[Unknown]\r\nSize=7\r\n"
                          "[color]\r\nTextColor=0x0000FF\r\nBackgroundColor=$FF00\r\n"
                          "[gradual]\r\nGradual=0\r\nStartColor=-16777201\r\nLayout=9\r\n"
                          "[shadow]\r\nShadowColor=-16777201\r\nOffsetX=-30\r\nShadowBlur=abc\r\n"
                          "[texture]\r\nStyle=7\r\n");
    const TDesign Design = TDesign::Load(Path("old.tvn"));
    // The value is not quoted as a whole, so the two blanks at its end are dropped and the quotes
    // inside stay part of the text.
    EXPECT_EQ(Design.Text, u"Café € \"quoted\"");
    EXPECT_EQ(Design.Font, u"Tahoma");
    EXPECT_EQ(Design.Size, 200);
    EXPECT_TRUE(Design.Bold);
    EXPECT_FALSE(Design.Italic);
    EXPECT_EQ(Design.TextColor, 255);
    EXPECT_EQ(Design.BackgroundColor, 0xFF00);
    EXPECT_EQ(Design.StartColor, clBtnFace);
    EXPECT_EQ(Design.EndColor, clBlack);
    // Layout=9 and Style=7 fall back to -1 and not to the nearest choice, while an amount such as
    // OffsetX=-30 is limited to -20.
    EXPECT_EQ(Design.Layout, -1);
    EXPECT_EQ(Design.ShadowColor, clBtnFace);
    EXPECT_EQ(Design.OffsetX, -20);
    EXPECT_EQ(Design.ShadowBlur, 80);
    EXPECT_EQ(Design.Style, -1);
    EXPECT_EQ(Design.Blur, 0); // no [effect]: the start-up values
    EXPECT_EQ(Design.Alpha, 100);
}

// Numbers beyond a range go to its nearer end: StrokeWidth=0 gives 1, BevelAltitude=91 gives 90.
// The choices here do the same (StrokePosition=7 gives 2), unlike Layout and Style.
// InnerShadowSize=x is no number, so the start-up value 5 is used.
TEST_F(DesignFiles, StyleValuesOutsideTheirRangesAreLimited) {
    WriteBytes("styles.tvn", "[stroke]\nStroke=1\nStrokeWidth=0\nStrokePosition=7\nStrokeAlpha=-5\n"
                             "[glow]\nGlowSize=100000\nGlowSpread=-1\n"
                             "[innershadow]\nInnerShadowOffsetX=-999\nInnerShadowSize=x\n"
                             "[bevel]\nBevelStyle=4\nBevelTechnique=2\nBevelSize=65\nBevelDepth=0\n"
                             "BevelAngle=-1\nBevelAltitude=91\n");
    const TDesign Design = TDesign::Load(Path("styles.tvn"));
    EXPECT_TRUE(Design.Stroke);
    EXPECT_EQ(Design.StrokeWidth, 1);
    EXPECT_EQ(Design.StrokePosition, 2);
    EXPECT_EQ(Design.StrokeAlpha, 0);
    EXPECT_EQ(Design.GlowSize, 100);
    EXPECT_EQ(Design.GlowSpread, 0);
    EXPECT_EQ(Design.InnerShadowOffsetX, -100);
    EXPECT_EQ(Design.InnerShadowSize, 5);
    EXPECT_EQ(Design.BevelStyle, 3);
    EXPECT_EQ(Design.BevelTechnique, 1);
    EXPECT_EQ(Design.BevelSize, 64);
    EXPECT_EQ(Design.BevelDepth, 1);
    EXPECT_EQ(Design.BevelAngle, 0);
    EXPECT_EQ(Design.BevelAltitude, 90);
}

// A reader that knows only the key Text still gets the first line; the others go to Text2, Text3
// and so on, with Lines as the count.
TEST_F(DesignFiles, LinesAndTheirLayoutKeepTheFirstLineWhereOlderReadersLookForIt) {
    TDesign Poster;
    Poster.Text = u"GRAND\n\n  OPENING  ";
    Poster.Align = 2;
    Poster.LineSpacing = 80;
    Poster.LetterSpacing = -30;
    Poster.Arc = -120;
    Poster.Save(Path("poster.tvn"));
    EXPECT_EQ(TDesign::Load(Path("poster.tvn")), Poster);
    const std::string Bytes = ReadBytes("poster.tvn");
    // The empty line is still written, as Text2=, and Text3 is quoted to keep its outer blanks.
    EXPECT_EQ(Bytes.substr(0, Bytes.find("[font]")),
              "[text]\nText=GRAND\nLines=3\nText2=\nText3=\"  OPENING  \"\nAlign=2\n"
              "LineSpacing=80\nLetterSpacing=-30\nArc=-120\n");

    // Counts and values beyond their ranges are limited; a missing line is empty.
    std::string Many = "[text]\nText=1\nLines=21\nAlign=3\nLineSpacing=0\nLetterSpacing=999\n"
                       "Arc=100000\n";
    // Text7 is left out, which must give an empty seventh line and not move the later ones up.
    // Text21 is present but lies beyond the limit of 20 lines.
    for (int Line = 2; Line <= 21; ++Line)
        if (Line != 7)
            Many += "Text" + std::to_string(Line) + "=" + std::to_string(Line) + "\n";
    WriteBytes("many.tvn", Many);
    const TDesign Read = TDesign::Load(Path("many.tvn"));
    EXPECT_EQ(Read.Text, u"1\n2\n3\n4\n5\n6\n\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20");
    EXPECT_EQ(Read.Align, 2);
    EXPECT_EQ(Read.LineSpacing, 50);
    EXPECT_EQ(Read.LetterSpacing, 200);
    EXPECT_EQ(Read.Arc, 360);
    // Without a count in range, the lines the file holds are read.
    WriteBytes("stray.tvn", "[text]\nText=One\nText2=Two\n");
    EXPECT_EQ(TDesign::Load(Path("stray.tvn")).Text, u"One\nTwo");
    // Limited like other numbers, 1e9 would give twenty lines, eighteen of them empty. The
    // expected text has just the two in the file.
    WriteBytes("huge.tvn", "[text]\nText=One\nLines=1e9\nText2=Two\n");
    EXPECT_EQ(TDesign::Load(Path("huge.tvn")).Text, u"One\nTwo");
}

TEST_F(DesignFiles, AFileWithOnlyATextResetsTheRest) {
    WriteBytes("hello.tvn", "[text]\nText=Hello\n");
    TDesign Expected;
    Expected.Text = u"Hello";
    EXPECT_EQ(TDesign::Load(Path("hello.tvn")), Expected);
}

TEST_F(DesignFiles, WhatHoldsNoDesignIsRefused) {
    WriteBytes("empty.tvn", "");
    // The length is given because the bytes hold zeros: built from the pointer alone, the string
    // would end at the first of them.
    WriteBytes("binary.tvn", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    WriteBytes("other.ini", "[General]\nGeometry=12\n");
    for (const char* Name : {"empty.tvn", "binary.tvn", "other.ini"}) {
        try {
            TDesign::Load(Path(Name));
            FAIL() << Name << " loaded";
        } catch (const EInvalidDesign& Error) {
            EXPECT_EQ(std::string(Error.what()), ToUtf8(Path(Name)) + " is not a Tessavane design");
        }
    }
    WriteBytes("effect.tvn", "[Effect]\nBlur=12\n"); // one known section is enough
    EXPECT_EQ(TDesign::Load(Path("effect.tvn")).Blur, 12);
}

// A save that cannot succeed must throw and leave the disk as it was, both when the target is
// read-only and when its folder takes no new files. The account running the test must be bound by
// permissions; root on Unix passes over them.
TEST_F(DesignFiles, AFailedSaveLeavesTheOldFileWhole) {
    WriteBytes("kept.tvn", "[text]\nText=Old\n");
    QFile::setPermissions(QString::fromStdU16String(Path("kept.tvn")), QFile::ReadOwner);
    try {
        Everything().Save(Path("kept.tvn"));
        FAIL() << "no error";
    } catch (const EWriteError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  "Unable to write to " + ToUtf8(Path("kept.tvn")) + ": The file is read-only.");
    }
    EXPECT_EQ(ReadBytes("kept.tvn"), "[text]\nText=Old\n");

    const QString Sealed = Dir.filePath("sealed");
    ASSERT_TRUE(QDir().mkdir(Sealed));
    // Without write permission no file can be created in the folder. Execute permission stays, so
    // that the exists check below can look inside and a false there means the file is absent.
    QFile::setPermissions(Sealed, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(Everything().Save((Sealed + "/new.tvn").toStdU16String()), EWriteError);
    EXPECT_FALSE(QFile::exists(Sealed + "/new.tvn"));
    // Write permission comes back so that Dir could clear the folder even if a file had been left
    // in it.
    QFile::setPermissions(Sealed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_THROW(TDesign::Load(Path("missing.tvn")), EFOpenError);
}

// Each kind of note reading makes, with its line, and what was used instead.
TEST_F(DesignFiles, ReadingSaysWhatItMendedWithTheLine) {
    // Notes are compared as whole text, so wording, order and line number, counted from 1, are all
    // part of the check. Where a case is about an unknown section, its file also has a known one,
    // or Load would refuse it as no design.
    const struct {
        const char* File;
        const char* Notes; // "LINE: text" each, joined by "|"
    } Cases[] = {
        {"[text]\nText=ok\n[stroke]\nStrokeWidht=5\n",
         "4: StrokeWidht: unknown key in [stroke]; did you mean StrokeWidth?"},
        {"[strok]\nStroke=1\n[font]\nSize=40\n",
         "1: [strok]: unknown section; did you mean [stroke]?"},
        {"[font]\nSize=abc\n", "2: Size=abc is not a whole number; 33 used"},
        {"[font]\nSize=900\n", "2: Size=900 is out of range (1 to 200); 200 used"},
        {"[stroke]\nStrokeWidth=2147483648\n",
         "2: StrokeWidth=2147483648 is out of range (1 to 64); 64 used"},
        {"[color]\nTextColor=notacolour\n",
         "2: TextColor=notacolour is not a colour (#RRGGBB, #RGB, a name such as navy, or a "
         "number); #000000 used"},
        {"[font]\nBold=maybe\n",
         "2: Bold=maybe is not on or off (1/0, true/false, yes/no, on/off); 0 used"},
        {"[texture]\nStyle=7\n",
         "2: Style=7 is out of range (0 to 3: normal, tile, stretched, centre; -1 none); -1 used"},
        {"[color]\nBold=1\n", "2: Bold: not a key of [color]; it belongs in [font]"},
        {"[font]\nSize=10\nsize=20\n[font]\nBold=1\n",
         "3: size: again in [font]; the first is read|4: [font] again: only the first [font] is "
         "read"},
        {"[text]\nText=a\nLines=2\nText2=b\nText3=c\n", "5: Text3: beyond Lines=2; not read"},
        {"[text]\nText=a\nLines=x\nText2=b\n",
         "3: Lines=x is no count of 1 to 20; the 2 lines the file holds are read"},
        {"[text]\nText=ok\n[future]\nKey=1\n", "3: [future]: unknown section"},
    };
    for (const auto& Case : Cases) {
        WriteBytes("notes.tvn", Case.File);
        std::vector<TDesignNote> Notes;
        TDesign::Load(Path("notes.tvn"), &Notes);
        std::string Said;
        for (const TDesignNote& Note : Notes) {
            if (!Said.empty())
                Said += '|';
            Said += std::to_string(Note.Line);
            Said += ": " + Note.Text;
        }
        EXPECT_EQ(Said, Case.Notes) << Case.File;
    }
    // A file the program wrote, every key of the table in it, says nothing.
    Everything().Save(Path("all.tvn"));
    std::vector<TDesignNote> Notes;
    TDesign::Load(Path("all.tvn"), &Notes);
    EXPECT_TRUE(Notes.empty());
}

// Values as people write them: switches in words, colours in every
// notation, whole numbers beyond the type limited like any other.
TEST_F(DesignFiles, ValuesReadAsPeopleMeanThem) {
    // Colours are stored with red in the lowest byte. #1F2A44 is therefore 0x442A1F = 68 * 65536 +
    // 42 * 256 + 31 = 4467231. The $ form is already a stored number, so $FF0000 stays 0xFF0000,
    // which is blue. A value that cannot be read gives the start-up value: black for transparent,
    // 3 for a width of 12.5, while 12.0 counts as whole.
    const struct {
        const char* Key;
        const char* Value;
        int32_t Expected; // the key's value as the file would store it
    } Cases[] = {
        {"Stroke", "true", 1},
        {"Stroke", "YES", 1},
        {"Stroke", "On", 1},
        {"Stroke", "off", 0},
        {"Stroke", "False", 0},
        {"Stroke", "2", 1},
        {"StrokeColor", "#1F2A44", 4467231},
        {"StrokeColor", "#f00", 0x0000FF},
        {"StrokeColor", "red", 0x0000FF},
        {"StrokeColor", "Navy", 0x800000},
        {"StrokeColor", "4467231", 4467231},
        {"StrokeColor", "$FF0000", 0xFF0000},
        {"StrokeColor", "-16777201", clBtnFace},
        {"StrokeColor", "transparent", clBlack},
        {"StrokeWidth", "1e9", 64},
        {"StrokeWidth", "-99999999999", 1},
        {"StrokeWidth", "12.0", 12},
        {"StrokeWidth", "12.5", 3},
        {"StrokePosition", "inside", 2},
        {"StrokePosition", "Center", 1},
    };
    for (const auto& Case : Cases) {
        WriteBytes("value.tvn", std::string("[stroke]\n") + Case.Key + "=" + Case.Value + "\n");
        TIniFile Ini;
        // Writing the loaded design into an INI object in memory gives the stored form of a key by
        // its name, so the table needs no link to the fields of TDesign.
        TDesign::Load(Path("value.tvn")).Write(Ini);
        EXPECT_EQ(ToUtf8(Ini.ReadString(u"stroke", FromUtf8(Case.Key), u"")),
                  std::to_string(Case.Expected))
            << Case.Key << "=" << Case.Value;
    }
}

// Keys this program does not know come back in a save, in their sections.
TEST_F(DesignFiles, UnknownKeysAreKeptThroughASave) {
    // The blanks around 7 go, and the second Depth is dropped because the first of a repeated key
    // counts. [BEVEL] is the known [bevel] in capitals, so BevelSoften is an unknown key in a
    // known section.
    WriteBytes("later.tvn", "[text]\nText=Hi\nTilt=3\n[future]\nDepth= 7 \nDepth=8\n"
                            "[BEVEL]\nBevelSoften=2\n");
    TDesign Design = TDesign::Load(Path("later.tvn"));
    Design.Size = 40;
    Design.Save(Path("saved.tvn"));
    const std::string Saved = ReadBytes("saved.tvn");
    // Kept keys come after the known keys of their section: Arc is the last of those in [text],
    // ShadeAlpha in [bevel].
    EXPECT_NE(Saved.find("Arc=0\nTilt=3\n[font]"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("ShadeAlpha=75\nBevelSoften=2\n[future]\nDepth=7\n"), std::string::npos)
        << Saved;
    EXPECT_EQ(TDesign::Load(Path("saved.tvn")), Design);
}

// The table names each key of a design once, and every such key is written
// in a full listing; a save leaves out only the keys written when set. A
// composition's keys are written only when set, even in a full listing.
TEST(DesignKeyTable, NamesEveryKeyOnceAndDrivesTheFile) {
    TIniFile Ini, Saved;
    TDesign{}.Write(Ini, true);
    TDesign{}.Write(Saved);
    // A value in an INI file cannot contain a line break, so getting the default back means that
    // the key was not written.
    EXPECT_EQ(Saved.ReadString(u"effect", u"Quality", u"\n"), u"\n");
    for (const TDesignKey& Key : DesignKeys()) {
        // The address is compared, not the content: if two entries had the same section and name,
        // the lookup would return one of them and fail for the other.
        EXPECT_EQ(FindDesignKey(Key.Section, Key.Name), &Key) << ToUtf8(Key.Name);
        if (Key.Scope != ksLayer) {
            EXPECT_TRUE(Key.OnlyWhenSet) << ToUtf8(Key.Name);
            EXPECT_EQ(Ini.ReadString(Key.Section, Key.Name, u"\n"), u"\n") << ToUtf8(Key.Name);
            continue;
        }
        EXPECT_EQ(FindDesignKeyAnywhere(Key.Name), &Key) << ToUtf8(Key.Name);
        EXPECT_NE(Ini.ReadString(Key.Section, Key.Name, u"\n"), u"\n") << ToUtf8(Key.Name);
    }
    EXPECT_EQ(NearestKey(u"color", u"textcolour"), u"TextColor");
    EXPECT_EQ(NearestKey(u"font", u"Zebra"), u"");
}
