/*
 * Covers the settings object for text effects and its shadow, gradual and texture members:
 * defaults, change notifications, copying and storage in an ini. Notifications follow three paths:
 * a setter reports only a real change, a member that is switched off stores silently, and
 * replacing a whole member through the effect reports even when nothing differs. Counted tallies
 * the reports, and TMemoryIni stands in for a settings file so that stored text can be inspected.
 */
#include "engine/TextEffect.h"
#include "platform/Exceptions.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/Picture.h"
#include "platform/text/Font.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// An effect whose notifications are counted.
struct Counted {
    // The callback keeps a pointer to this object, so a Counted must not be copied or moved.
    // Changes is declared before Effect and is therefore ready before the effect could report.
    Counted() : Effect([this](TNotifyObject*) { ++Changes; }) {}
    // Reading resets the count, so each check sees only the notifications since the one before.
    int Take() { return std::exchange(Changes, 0); }
    int Changes = 0;
    TTextEffect Effect;
};

// Values kept in memory, as a settings file would keep them.
class TMemoryIni : public TCustomIniFile {
public:
    // Values are keyed by section and name together, and a missing key gives back the caller's
    // default.
    UnicodeString ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                             const UnicodeString& Default) override {
        const auto Found = Values.find({Section, Ident});
        return Found == Values.end() ? Default : Found->second;
    }
    void WriteString(const UnicodeString& Section, const UnicodeString& Ident,
                     const UnicodeString& Value) override {
        Values[{Section, Ident}] = Value;
    }
    // A section has no entry of its own; it exists as long as one value is stored under it.
    bool SectionExists(const UnicodeString& Section) override {
        for (const auto& Entry : Values)
            if (Entry.first.first == Section)
                return true;
        return false;
    }
    std::map<std::pair<UnicodeString, UnicodeString>, UnicodeString> Values;
};

void LoadRedPicture(TPicture& Picture, const QTemporaryDir& Dir) {
    QImage Image(3, 2, QImage::Format_RGB32);
    Image.fill(Qt::red);
    const QString Path = Dir.filePath(QStringLiteral("red.png"));
    // A failed assertion here leaves only this helper, not the calling test, which is why callers
    // check the graphic or its width themselves.
    ASSERT_TRUE(Image.save(Path));
    Picture.LoadFromFile(Path.toStdU16String());
}

} // namespace

TEST(TextEffect, NewSettingsHaveTheirDefaults) {
    TTextEffect Effect;
    EXPECT_EQ(Effect.Alpha(), 100);
    EXPECT_EQ(Effect.Blur(), 0);
    EXPECT_EQ(Effect.Angle(), 0);
    EXPECT_EQ(Effect.Noise(), 0);
    EXPECT_EQ(Effect.Spray(), 0);
    EXPECT_FALSE(Effect.Outline() || Effect.HorzMirror() || Effect.VertMirror());
    const TTextShadow& Shadow = Effect.Shadow();
    EXPECT_FALSE(Shadow.Enabled());
    EXPECT_EQ(Shadow.Blur(), 80);
    EXPECT_EQ(Shadow.Alpha(), 70);
    EXPECT_EQ(Shadow.Color(), 0x444444);
    EXPECT_EQ(Shadow.OffsetX(), 2);
    EXPECT_EQ(Shadow.OffsetY(), 2);
    EXPECT_FALSE(Effect.Gradual().Enabled());
    // gsLeftToRight and tmTiled are also what a stored style or mode outside its range falls back
    // to.
    EXPECT_EQ(Effect.Gradual().Style(), gsLeftToRight);
    EXPECT_EQ(Effect.Gradual().StartColor(), clWhite);
    EXPECT_EQ(Effect.Gradual().EndColor(), clBlack);
    EXPECT_FALSE(Effect.Texture().Enabled());
    EXPECT_EQ(Effect.Texture().Mode(), tmTiled);
    EXPECT_EQ(Effect.Texture().Picture().Graphic(), nullptr);
}

TEST(TextEffect, OnlyRealChangesNotify) {
    Counted C;
    // These repeat the defaults, so nothing changes and nothing is reported.
    C.Effect.SetAlpha(100);
    C.Effect.SetBlur(0);
    C.Effect.SetOutline(false);
    EXPECT_EQ(C.Take(), 0);
    C.Effect.SetAlpha(50);
    C.Effect.SetAngle(-30);
    C.Effect.SetHorzMirror(true);
    // Three changes give three notifications; they are not gathered into one.
    EXPECT_EQ(C.Take(), 3);
    C.Effect.SetSpray(255); // values of the field's width are stored unchanged
    C.Effect.SetAngle(400);
    EXPECT_EQ(C.Effect.Spray(), 255);
    EXPECT_EQ(C.Effect.Angle(), 400);
    EXPECT_EQ(C.Take(), 2);
}

TEST(TextEffect, SwitchedOffMembersStoreSilently) {
    Counted C;
    C.Effect.Shadow().SetBlur(10);
    C.Effect.Gradual().SetStartColor(clRed);
    C.Effect.Texture().SetMode(tmCenter);
    EXPECT_EQ(C.Take(), 0);
    EXPECT_EQ(C.Effect.Shadow().Blur(), 10);

    C.Effect.Shadow().SetEnabled(true);
    EXPECT_EQ(C.Take(), 1);
    // Enabling twice reports once, since the second call changes nothing.
    C.Effect.Shadow().SetEnabled(true);
    EXPECT_EQ(C.Take(), 0);
    C.Effect.Shadow().SetOffsetX(-3);
    C.Effect.Shadow().SetOffsetX(-3);
    EXPECT_EQ(C.Take(), 1);
    C.Effect.Shadow().SetEnabled(false); // switching off notifies too
    EXPECT_EQ(C.Take(), 1);
}

TEST(TextEffect, WritingAMemberAlwaysNotifies) {
    QTemporaryDir Dir;
    Counted C;
    // A default shadow equals the one already in the effect, yet assigning it still reports once.
    TTextShadow Same;
    C.Effect.SetShadow(&Same);
    EXPECT_EQ(C.Take(), 1);
    TTextGradual Gradual;
    Gradual.SetEnabled(true);
    Gradual.SetStyle(gsCenterToTB);
    C.Effect.SetGradual(&Gradual);
    EXPECT_EQ(C.Take(), 1);
    EXPECT_EQ(C.Effect.Gradual().Style(), gsCenterToTB);

    TTextTexture Texture;
    LoadRedPicture(Texture.Picture(), Dir);
    C.Effect.SetTexture(&Texture); // switched off: the picture copy reaches nobody
    EXPECT_EQ(C.Take(), 1);
    Texture.SetEnabled(true);
    // The second report depends on order: Enabled is copied before the picture, so the picture's
    // change already finds the texture switched on. One report comes from the picture and one from
    // SetTexture.
    C.Effect.SetTexture(&Texture); // switched on by the copy: the picture copy reports too
    EXPECT_EQ(C.Take(), 2);
    ASSERT_NE(C.Effect.Texture().Picture().Graphic(), nullptr);
    // The effect holds its own copy of the graphic, so a later change to the source picture does
    // not reach it.
    EXPECT_NE(C.Effect.Texture().Picture().Graphic(), Texture.Picture().Graphic());

    C.Effect.Texture().Picture().Assign(nullptr); // any change of the picture reports
    EXPECT_EQ(C.Take(), 1);
}

TEST(TextEffect, AssignCopiesEverythingWithoutNotifying) {
    QTemporaryDir Dir;
    TTextEffect Source;
    // Each value set here differs from its default, so a field left out of the copy would show.
    Source.SetAlpha(40);
    Source.SetBlur(7);
    Source.SetAngle(-90);
    Source.SetNoise(200);
    Source.SetSpray(9);
    Source.SetOutline(true);
    Source.SetVertMirror(true);
    Source.Shadow().SetEnabled(true);
    Source.Shadow().SetColor(clRed);
    Source.Shadow().SetOffsetY(-5);
    Source.Gradual().SetEndColor(clBlue);
    Source.Texture().SetMode(tmStretched);
    LoadRedPicture(Source.Texture().Picture(), Dir);

    Counted C;
    C.Effect.Assign(&Source);
    // Copying a whole effect is silent even though the shadow arrives switched on, unlike
    // SetShadow, which reports each time.
    EXPECT_EQ(C.Take(), 0); // the texture is off, so even its picture copy is silent
    const TTextEffect& Copy = C.Effect;
    EXPECT_EQ(Copy.Alpha(), 40);
    EXPECT_EQ(Copy.Blur(), 7);
    EXPECT_EQ(Copy.Angle(), -90);
    EXPECT_EQ(Copy.Noise(), 200);
    EXPECT_EQ(Copy.Spray(), 9);
    EXPECT_TRUE(Copy.Outline());
    EXPECT_FALSE(Copy.HorzMirror());
    EXPECT_TRUE(Copy.VertMirror());
    EXPECT_TRUE(Copy.Shadow().Enabled());
    EXPECT_EQ(Copy.Shadow().Color(), clRed);
    EXPECT_EQ(Copy.Shadow().OffsetY(), -5);
    EXPECT_EQ(Copy.Gradual().EndColor(), clBlue);
    EXPECT_EQ(Copy.Texture().Mode(), tmStretched);
    ASSERT_NE(Copy.Texture().Picture().Graphic(), nullptr);
    EXPECT_EQ(Copy.Texture().Picture().Width(), 3);
}

TEST(TextEffect, CopiesWithinTheFamilyOnly) {
    TTextShadow Shadow;
    TTextGradual Gradual;
    Gradual.SetEnabled(true);
    // Set to show that nothing but Enabled crosses between member kinds: the shadow colour below
    // is still its default.
    Gradual.SetStartColor(clRed);
    Shadow.Assign(&Gradual); // another member kind: only Enabled
    EXPECT_TRUE(Shadow.Enabled());
    EXPECT_EQ(Shadow.Color(), 0x444444);

    TTextEffect Effect;
    TFont Font;
    // A font is no kind of effect setting, so the copy is refused with an error instead of being
    // ignored.
    EXPECT_THROW(Effect.Assign(&Font), EConvertError);
    try {
        Shadow.Assign(nullptr);
        FAIL() << "no error";
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "Cannot assign a nil to a TTextShadow");
    }
}

TEST(TextEffect, IniRoundTripAndOutOfRangeStyles) {
    TTextEffect Source;
    Source.SetAlpha(33);
    Source.SetNoise(12);
    Source.SetAngle(-45);
    Source.SetHorzMirror(true);
    Source.Shadow().SetEnabled(true);
    Source.Shadow().SetOffsetX(-7);
    Source.Shadow().SetColor(clBtnFace);
    Source.Gradual().SetStyle(gsBottomToTop);
    Source.Texture().SetEnabled(true);
    Source.Texture().SetMode(tmNormal);
    TMemoryIni Ini;
    Source.SaveToIni(Ini, u"effect");
    // Eight values of the effect itself, six of the shadow, four of the gradual and two of the
    // texture. The texture's picture is not among them, so it has to be kept elsewhere.
    EXPECT_EQ(Ini.Values.size(), 20u);
    // Colours are stored as signed decimal numbers. System colours such as clBtnFace have the top
    // bit set and so come out negative, and must load back to the same value.
    EXPECT_EQ(Ini.ReadString(u"effect", u"ShadowColor", u""), u"-16777201");
    EXPECT_EQ(Ini.ReadString(u"effect", u"HorzMirror", u""), u"1");

    TTextEffect Loaded;
    Loaded.LoadFromIni(Ini, u"effect");
    EXPECT_EQ(Loaded.Alpha(), 33);
    EXPECT_EQ(Loaded.Noise(), 12);
    EXPECT_EQ(Loaded.Angle(), -45);
    EXPECT_TRUE(Loaded.HorzMirror());
    EXPECT_TRUE(Loaded.Shadow().Enabled());
    EXPECT_EQ(Loaded.Shadow().OffsetX(), -7);
    EXPECT_EQ(Loaded.Shadow().Color(), clBtnFace);
    EXPECT_EQ(Loaded.Gradual().Style(), gsBottomToTop);
    EXPECT_TRUE(Loaded.Texture().Enabled());
    EXPECT_EQ(Loaded.Texture().Mode(), tmNormal);

    TMemoryIni Odd;
    // Loaded currently has gsBottomToTop and tmNormal, so the checks below can tell a fallback to
    // the first style and mode from a value that was merely kept.
    Odd.WriteInteger(u"effect", u"GradualStyle", 6);
    Odd.WriteInteger(u"effect", u"TextureMode", 4);
    Odd.WriteString(u"effect", u"Blur", u"lots");
    // Nine is not the default of 0, so finding it afterwards shows the value was kept, not reset.
    // Alpha has no key in this ini at all and also keeps its 33.
    Loaded.SetBlur(9);
    Loaded.LoadFromIni(Odd, u"effect");
    EXPECT_EQ(Loaded.Gradual().Style(), gsLeftToRight);
    EXPECT_EQ(Loaded.Texture().Mode(), tmTiled);
    EXPECT_EQ(Loaded.Blur(), 9); // not a number: the current value stays
    EXPECT_EQ(Loaded.Alpha(), 33);
}
