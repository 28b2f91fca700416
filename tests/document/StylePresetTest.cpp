// Style presets: the built-in gallery reads cleanly and changes a design, a
// preset applies its look and nothing else, saves and reads back, and a file
// that is no preset is refused with its reason and changes nothing.
#include "document/StylePreset.h"
#include "document/DesignKeys.h"
#include "platform/Exceptions.h"
#include "platform/files/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// TV_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time. The
// tests therefore read the presets of the source tree, whatever the working folder is.
QString BuiltIns() {
    return QStringLiteral(TV_SOURCE_DIR "/data/presets");
}

// A design whose every key outside the look is off its default.
TDesign Composed() {
    TDesign Design;
    Design.Text = u"Line one\nLine two";
    Design.Align = 1;
    Design.LineSpacing = 150;
    Design.Arc = 40;
    Design.Font = u"DejaVu Serif";
    Design.Size = 61;
    Design.Bold = Design.Italic = true;
    Design.Texture = true;
    Design.Image = u"marble.png";
    Design.BackgroundColor = 0x123456;
    Design.Transparent = true;
    Design.Angle = 15;
    Design.X = 40;
    Design.Anchor = 3;
    Design.CanvasWidth = 800;
    // One unknown key sits in [stroke], a section a preset may also hold, the other in a section
    // of its own. Applying a preset has to leave both in the design.
    Design.UnknownKeys = {{u"stroke", u"StrokeDash", u"4"}, {u"later", u"Key", u"value"}};
    return Design;
}

// Parses text in memory as if it came from look.tvnpreset. That file name matters: it stands
// before each note's text, and its base becomes the preset's name when the text gives none.
// Callers that do not look at the notes leave Notes null.
TStylePreset ReadText(const char* Text, std::vector<TDesignNote>* Notes = nullptr) {
    TIniFile Ini;
    Ini.LoadFromText(FromUtf8(Text));
    return TStylePreset::Read(Ini, QStringLiteral("look.tvnpreset"), Notes);
}

} // namespace

TEST(StylePresets, EveryBuiltInReadsWithoutANoteAndChangesTheLook) {
    const QStringList Files = PresetFiles(BuiltIns());
    // A wrong folder would give an empty list and leave the loop nothing to check, so the test
    // stops here. More than twelve presets are fine.
    ASSERT_GE(Files.size(), 12);
    QStringList Names;
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        std::vector<TDesignNote> Notes;
        const TStylePreset Preset = TStylePreset::Load(File, &Notes);
        EXPECT_TRUE(Notes.empty()) << PresetNoteTexts(File, Notes).join(u'\n').toStdString();
        const TDesign Before = Composed();
        TDesign After = Before;
        Preset.ApplyTo(After);
        // Composed leaves the look at its defaults, so a preset that holds nothing but defaults
        // fails here.
        EXPECT_NE(After, Before);
        // The name comes from the loaded preset, not from its file name; the list below is checked
        // against these names.
        Names << Preset.Name;
    }
    for (const char* Wanted :
         {"Sticker", "Neon", "Chrome", "Letterpress", "Retro 3D", "Comic", "Gold", "Ice",
          "Outline Only", "Cast Shadow", "Glass", "Embossed Paper"})
        EXPECT_TRUE(Names.contains(QLatin1String(Wanted))) << Wanted;
}

TEST(StylePresets, ApplyingChangesTheLookKeysAndNothingElse) {
    const TStylePreset Preset =
        TStylePreset::Load(QDir(BuiltIns()).filePath(QStringLiteral("Chrome.tvnpreset")));
    const TDesign Before = Composed();
    TDesign After = Before;
    Preset.ApplyTo(After);
    // Walking the whole key table means that a key added to it is checked here too, on one side of
    // the look or the other.
    for (const TDesignKey& Key : DesignKeys()) {
        const bool Look = TStylePreset::IsLookKey(Key);
        SCOPED_TRACE(ToUtf8(Key.Section) + "." + ToUtf8(Key.Name));
        // Keys of these two types are checked only for lying outside the look; the text and the
        // layers are compared as fields after the loop.
        if (Key.Type == ktLines || Key.Type == ktCount)
            EXPECT_FALSE(Look);
        else if (Look)
            EXPECT_EQ(KeyValueText(Key, After), KeyValueText(Key, Preset.Look));
        else
            EXPECT_EQ(KeyValueText(Key, After), KeyValueText(Key, Before));
    }
    EXPECT_EQ(After.Text, Before.Text);
    EXPECT_EQ(After.UnknownKeys, Before.UnknownKeys);
    EXPECT_EQ(After.Layers, Before.Layers);
    // Which keys make a look, as the preset file's header says.
    std::vector<std::string> Outside;
    // The names come out in the order of the key table, so moving a key there fails the comparison
    // as well as adding one or shifting it into the look.
    for (const TDesignKey& Key : DesignKeys())
        if (Key.Scope == ksLayer && !TStylePreset::IsLookKey(Key))
            Outside.push_back(ToUtf8(Key.Name));
    EXPECT_EQ(Outside, (std::vector<std::string>{"Text",
                                                 "Lines",
                                                 "Align",
                                                 "LineSpacing",
                                                 "LetterSpacing",
                                                 "Arc",
                                                 "Font",
                                                 "Size",
                                                 "Bold",
                                                 "Italic",
                                                 "Outline",
                                                 "StrikeOut",
                                                 "Underline",
                                                 "HorzMirror",
                                                 "VertMirror",
                                                 "Texture",
                                                 "Image",
                                                 "Style",
                                                 "BackgroundColor",
                                                 "Transparent",
                                                 "Angle"}));
}

TEST(StylePresets, APresetIsTheWholeLookSoAnEarlierOneLeavesNothingBehind) {
    TDesign Design = Composed();
    TStylePreset::Load(QDir(BuiltIns()).filePath(QStringLiteral("Chrome.tvnpreset")))
        .ApplyTo(Design);
    // Without a bevel from the first preset, the later check that the bevel is gone would prove
    // nothing.
    ASSERT_TRUE(Design.Bevel);
    // Only two keys are given. The rest of the look holds defaults, and ApplyTo writes those too,
    // which is what switches off the bevel and gradient and resets the text colour.
    ReadText("[glow]\nGlow=1\nGlowColor=#FF0000\n").ApplyTo(Design);
    EXPECT_TRUE(Design.Glow);
    // Colours keep red in the lowest byte, so #FF0000 in the file becomes 0x0000FF here.
    EXPECT_EQ(Design.GlowColor, 0x0000FF);
    EXPECT_FALSE(Design.Bevel);
    EXPECT_FALSE(Design.Gradual);
    EXPECT_EQ(Design.TextColor, TDesign{}.TextColor);
}

TEST(StylePresets, SavedThenReadBackIsTheSame) {
    QTemporaryDir Dir;
    TDesign Design = Composed();
    // Composed sets nothing of the look, so a round trip of it alone could lose look keys unseen.
    // These settings cover a colour, switches, numbers and choices, with negative offsets to try
    // the sign.
    Design.TextColor = 0x2030F0;
    Design.Gradual = true;
    Design.Layout = 3;
    Design.Shadow = true;
    Design.OffsetX = -7;
    Design.Blur = 3;
    Design.Alpha = 55;
    Design.Noise = 9;
    Design.Quality = 1;
    Design.Stroke = Design.Glow = Design.InnerShadow = Design.Bevel = true;
    Design.StrokePosition = 2;
    Design.GlowSpread = 44;
    Design.InnerShadowOffsetY = -30;
    Design.BevelStyle = 3;
    Design.BevelTechnique = 1;
    Design.ShadeColor = 0x010203;
    // The accent and spaces in the name have to survive twice: in the file name made from it and
    // in the text of the file.
    const TStylePreset Saved = TStylePreset::Capture(QStringLiteral("Mine à moi"), Design);
    const QString File = Dir.filePath(PresetFileName(Saved.Name));
    Saved.Save(File);
    std::vector<TDesignNote> Notes;
    const TStylePreset Read = TStylePreset::Load(File, &Notes);
    // A note here would mean that Save writes a key or a value that Load does not accept as it
    // stands.
    EXPECT_TRUE(Notes.empty());
    EXPECT_EQ(Read, Saved);
    // A look read back draws the design as the design itself had it.
    TDesign Plain;
    // Applied to a default design, the preset must leave keys outside the look at their defaults.
    // Had Capture taken the size along, 61 would show up here.
    Read.ApplyTo(Plain);
    TDesign Expected = Design;
    for (const TDesignKey& Key : DesignKeys()) {
        if (!TStylePreset::IsLookKey(Key) && Key.Type != ktCount) {
            EXPECT_EQ(KeyValueText(Key, Plain), KeyValueText(Key, TDesign{}));
        }
    }
    // Putting the look back on the design it was captured from must change nothing; a look key
    // lost on the way would return as its default and break the equality.
    Read.ApplyTo(Expected);
    EXPECT_EQ(Expected, Design);
}

TEST(StylePresets, KeysOutsideTheLookAreSaidWithTheirLinesAndNotRead) {
    std::vector<TDesignNote> Notes;
    const TStylePreset Preset = ReadText("[text]\nText=Hello\n"
                                         "[font]\nSize=90\n"
                                         "[color]\nTextColor=navy\nBackgroundColor=red\n"
                                         "[effect]\nAngle=30\nBlur=300\n"
                                         "[stroke]\nStrokeWidht=4\n"
                                         "[layer2]\nKind=text\n",
                                         &Notes);
    // Navy is half blue, and blue is the highest byte, hence 0x800000.
    EXPECT_EQ(Preset.Look.TextColor, 0x800000);
    EXPECT_EQ(Preset.Look.Blur, 100);
    EXPECT_EQ(Preset.Look.Size, TDesign{}.Size);
    EXPECT_EQ(Preset.Look.Angle, 0);
    EXPECT_EQ(Preset.Name, QStringLiteral("look"));
    // A section wholly outside the look gives one note at its heading, so Text=Hello gets none of
    // its own. In a mixed section such as [color] the single key is named instead. The notes
    // follow the order of the text.
    const QStringList Said = PresetNoteTexts(QStringLiteral("look.tvnpreset"), Notes);
    EXPECT_EQ(Said,
              (QStringList{
                  "look.tvnpreset:1: [text] is no part of a style preset; not read",
                  "look.tvnpreset:3: [font] is no part of a style preset; not read",
                  "look.tvnpreset:7: BackgroundColor in [color] is no part of a style preset; not "
                  "read",
                  "look.tvnpreset:9: Angle in [effect] is no part of a style preset; not read",
                  "look.tvnpreset:10: Blur=300 is out of range (0 to 100); 100 used",
                  "look.tvnpreset:12: StrokeWidht: unknown key in [stroke]; did you mean "
                  "StrokeWidth?",
                  "look.tvnpreset:13: [layer2] is no part of a style preset; not read"}));
}

TEST(StylePresets, AFileWithoutAPresetIsRefusedWithItsReason) {
    QTemporaryDir Dir;
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        const char* Said;
    };
    // The first case has a [color] section, but BackgroundColor is no look key, so nothing in it
    // makes a preset. The binary case passes its length of 16 because its zero bytes would
    // otherwise end the string early.
    const TCase Cases[] = {
        {"design.tvnpreset", "[text]\nText=Hi\n[font]\nSize=40\n[color]\nBackgroundColor=0\n",
         "holds no style preset"},
        {"empty.tvnpreset", "", "holds no style preset"},
        {"binary.tvnpreset", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "holds no style preset"},
        {"missing.tvnpreset", QByteArray(), "missing.tvnpreset"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Dir.filePath(QLatin1String(Case.Name));
        if (QByteArray(Case.Name) != "missing.tvnpreset") {
            // Out is closed at the end of this block, so the bytes are on disk before Load opens
            // the file.
            QFile Out(File);
            ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
            Out.write(Case.Bytes);
        }
        try {
            TStylePreset::Load(File);
            ADD_FAILURE() << "read as a preset";
        } catch (const Exception& Error) {
            // Each message must hold both the reason and the file's name. For the missing file the
            // expected text is the name itself, as the wording of the reason is left open.
            EXPECT_NE(Error.Message().find(Case.Said), std::string::npos) << Error.Message();
            EXPECT_NE(Error.Message().find(Case.Name), std::string::npos) << Error.Message();
        }
    }
}

TEST(StylePresets, ANameBecomesAFileNameThatStaysInItsFolder) {
    EXPECT_EQ(PresetFileName(QStringLiteral("Retro 3D")), QStringLiteral("Retro 3D.tvnpreset"));
    // The leading dots are dropped and each slash becomes a dash. The dots left in the middle name
    // no parent folder, since no separator stands beside them.
    EXPECT_EQ(PresetFileName(QStringLiteral("../../etc/x")), QStringLiteral("-..-etc-x.tvnpreset"));
    EXPECT_EQ(PresetFileName(QStringLiteral(".hidden")), QStringLiteral("hidden.tvnpreset"));
}
