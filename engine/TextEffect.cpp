/*
 * Keeps a text's effect settings, some as plain values and some in child objects that it owns for
 * its whole life. The children share one callback, so a change made directly on a child reaches
 * OnChildChanged here. Assign copies plain fields directly and lets each child copy its
 * counterpart, while LoadFromIni goes through the setters. LoadFromIni and SaveToIni are tied
 * together by their key names and by the numbers of the enum values.
 */
#include "engine/TextEffect.h"

#include "platform/files/IniFile.h"

#include <utility>

TTextEffect::TTextEffect(TChangedProc ChangedProc) : TNotifyObject(std::move(ChangedProc)) {
    // The callback holds this object's address, so a child must not outlive the effect or be
    // handed to another one.
    const auto Child = [this](TNotifyObject* Sender) { OnChildChanged(Sender); };
    FShadow = std::make_unique<TTextShadow>(Child);
    FGradual = std::make_unique<TTextGradual>(Child);
    FTexture = std::make_unique<TTextTexture>(Child);
    FStroke = std::make_unique<TTextStroke>(Child);
    FGlow = std::make_unique<TTextGlow>(Child);
    FInnerShadow = std::make_unique<TTextInnerShadow>(Child);
    FBevel = std::make_unique<TTextBevel>(Child);
    FLineLayout = std::make_unique<TLineLayout>(Child);
}

TTextEffect::~TTextEffect() {
    // The children are released in the order they were made, while this object's plain members
    // still exist.
    FShadow.reset();
    FGradual.reset();
    FTexture.reset();
    FStroke.reset();
    FGlow.reset();
    FInnerShadow.reset();
    FBevel.reset();
    FLineLayout.reset();
}

void TTextEffect::SetShadow(const TTextShadow* Value) {
    // The values are copied into the existing child, so a reference obtained earlier from Shadow()
    // stays valid.
    FShadow->Assign(Value);
    Changed();
}

void TTextEffect::SetGradual(const TTextGradual* Value) {
    FGradual->Assign(Value);
    Changed();
}

void TTextEffect::SetTexture(const TTextTexture* Value) {
    FTexture->Assign(Value);
    Changed();
}

void TTextEffect::Assign(const TPersistent* Source) {
    TNotifyObject::Assign(Source);
    if (const auto* Effect = dynamic_cast<const TTextEffect*>(Source)) {
        // Assigning an effect to itself stops here, before any child is asked to copy from itself.
        if (Effect == this)
            return;
        // Written without SetValue, so these copies do not announce each field in turn.
        FAlpha = Effect->FAlpha;
        FBlur = Effect->FBlur;
        FNoise = Effect->FNoise;
        FOutline = Effect->FOutline;
        FHorzMirror = Effect->FHorzMirror;
        FVertMirror = Effect->FVertMirror;
        FSpray = Effect->FSpray;
        FAngle = Effect->FAngle;
        // Each child copies values and not the pointer, so two effects never share a child and
        // later edits to one leave the other alone.
        FShadow->Assign(Effect->FShadow.get());
        FGradual->Assign(Effect->FGradual.get());
        FTexture->Assign(Effect->FTexture.get());
        FStroke->Assign(Effect->FStroke.get());
        FGlow->Assign(Effect->FGlow.get());
        FInnerShadow->Assign(Effect->FInnerShadow.get());
        FBevel->Assign(Effect->FBevel.get());
        FLineLayout->Assign(Effect->FLineLayout.get());
    }
}

void TTextEffect::LoadFromIni(TCustomIniFile& Ini, const UnicodeString& Section) {
    // The present value serves as the default, so a section may hold just some of the keys: with
    // Alpha alone in it, Blur is set to what it already was.
    const auto Int = [&](const char16_t* Key, int32_t Current) {
        return Ini.ReadInteger(Section, Key, Current);
    };
    const auto Bool = [&](const char16_t* Key, bool Current) {
        return Ini.ReadBool(Section, Key, Current);
    };
    SetAlpha(TAlpha(Int(u"Alpha", FAlpha)));
    SetBlur(TBlurStrength(Int(u"Blur", FBlur)));
    SetNoise(uint8_t(Int(u"Noise", FNoise)));
    SetSpray(TSprayRange(Int(u"Spray", FSpray)));
    SetAngle(TAngle(Int(u"Angle", FAngle)));
    SetOutline(Bool(u"Outline", FOutline));
    SetHorzMirror(Bool(u"HorzMirror", FHorzMirror));
    SetVertMirror(Bool(u"VertMirror", FVertMirror));

    // The bare key Shadow is the on/off switch, and the shadow's other settings use it as a
    // prefix; Gradual and Texture follow the same pattern.
    FShadow->SetEnabled(Bool(u"Shadow", FShadow->Enabled()));
    FShadow->SetAlpha(TAlpha(Int(u"ShadowAlpha", FShadow->Alpha())));
    FShadow->SetBlur(TBlurStrength(Int(u"ShadowBlur", FShadow->Blur())));
    FShadow->SetColor(Int(u"ShadowColor", FShadow->Color()));
    FShadow->SetOffsetX(TOffset(Int(u"ShadowOffsetX", FShadow->OffsetX())));
    FShadow->SetOffsetY(TOffset(Int(u"ShadowOffsetY", FShadow->OffsetY())));

    FGradual->SetEnabled(Bool(u"Gradual", FGradual->Enabled()));
    FGradual->SetStartColor(Int(u"GradualStartColor", FGradual->StartColor()));
    FGradual->SetEndColor(Int(u"GradualEndColor", FGradual->EndColor()));
    // The number is checked as an integer before the cast, so the enum never receives a value
    // outside its list. A negative or too large one becomes 0, not the current style. A style
    // added after gsCenterToTB needs this bound moved, or it would load as 0.
    const int32_t Style = Int(u"GradualStyle", FGradual->Style());
    FGradual->SetStyle(TGradualStyle(Style >= 0 && Style <= gsCenterToTB ? Style : 0));

    FTexture->SetEnabled(Bool(u"Texture", FTexture->Enabled()));
    // Checked as the style is, with tmNormal as the upper bound.
    const int32_t Mode = Int(u"TextureMode", FTexture->Mode());
    FTexture->SetMode(TTextureMode(Mode >= 0 && Mode <= tmNormal ? Mode : 0));
}

// Each key must match the one in LoadFromIni to the letter, or the saved value is passed over and
// the current one kept.
void TTextEffect::SaveToIni(TCustomIniFile& Ini, const UnicodeString& Section) const {
    Ini.WriteInteger(Section, u"Alpha", FAlpha);
    Ini.WriteInteger(Section, u"Blur", FBlur);
    Ini.WriteInteger(Section, u"Noise", FNoise);
    Ini.WriteInteger(Section, u"Spray", FSpray);
    Ini.WriteInteger(Section, u"Angle", FAngle);
    Ini.WriteBool(Section, u"Outline", FOutline);
    Ini.WriteBool(Section, u"HorzMirror", FHorzMirror);
    Ini.WriteBool(Section, u"VertMirror", FVertMirror);
    Ini.WriteBool(Section, u"Shadow", FShadow->Enabled());
    Ini.WriteInteger(Section, u"ShadowAlpha", FShadow->Alpha());
    Ini.WriteInteger(Section, u"ShadowBlur", FShadow->Blur());
    Ini.WriteInteger(Section, u"ShadowColor", FShadow->Color());
    Ini.WriteInteger(Section, u"ShadowOffsetX", FShadow->OffsetX());
    Ini.WriteInteger(Section, u"ShadowOffsetY", FShadow->OffsetY());
    Ini.WriteBool(Section, u"Gradual", FGradual->Enabled());
    Ini.WriteInteger(Section, u"GradualStartColor", FGradual->StartColor());
    Ini.WriteInteger(Section, u"GradualEndColor", FGradual->EndColor());
    // Stored as the enum's number, so reordering the styles would change the meaning of settings
    // already saved; the same holds for TextureMode.
    Ini.WriteInteger(Section, u"GradualStyle", FGradual->Style());
    Ini.WriteBool(Section, u"Texture", FTexture->Enabled());
    Ini.WriteInteger(Section, u"TextureMode", FTexture->Mode());
}
