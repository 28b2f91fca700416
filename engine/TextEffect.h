// TTextEffect: every effect setting of a text, with the shadow, gradient and
// texture as member objects whose changes it passes on.
#pragma once

#include "engine/EffectTypes.h"
#include "engine/LineLayout.h"
#include "engine/NotifyObject.h"
#include "engine/TextBevel.h"
#include "engine/TextGlow.h"
#include "engine/TextGradual.h"
#include "engine/TextInnerShadow.h"
#include "engine/TextShadow.h"
#include "engine/TextStroke.h"
#include "engine/TextTexture.h"
#include "platform/Types.h"

#include <memory>

class TCustomIniFile;

class TTextEffect : public TNotifyObject {
public:
    explicit TTextEffect(TChangedProc ChangedProc = {});
    ~TTextEffect() override;

    // The members are never replaced: writing one copies into it and always
    // notifies.
    TTextShadow& Shadow() const { return *FShadow; }
    void SetShadow(const TTextShadow* Value);
    TTextGradual& Gradual() const { return *FGradual; }
    void SetGradual(const TTextGradual* Value);
    TTextTexture& Texture() const { return *FTexture; }
    void SetTexture(const TTextTexture* Value);

    // The styles drawn around and over the fill (stroke, outer glow, inner
    // shadow, bevel): members as the shadow is, each off until switched on.
    TTextStroke& Stroke() const { return *FStroke; }
    TTextGlow& Glow() const { return *FGlow; }
    TTextInnerShadow& InnerShadow() const { return *FInnerShadow; }
    TTextBevel& Bevel() const { return *FBevel; }
    bool AnyStyle() const {
        return FStroke->Enabled() || FGlow->Enabled() || FInnerShadow->Enabled() ||
               FBevel->Enabled();
    }

    // How the text's lines are laid out; its defaults draw one plain line.
    TLineLayout& LineLayout() const { return *FLineLayout; }

    TAlpha Alpha() const { return FAlpha; }
    void SetAlpha(TAlpha Value) { SetValue(FAlpha, Value); }
    TBlurStrength Blur() const { return FBlur; }
    void SetBlur(TBlurStrength Value) { SetValue(FBlur, Value); }
    TAngle Angle() const { return FAngle; }
    void SetAngle(TAngle Value) { SetValue(FAngle, Value); }
    uint8_t Noise() const { return FNoise; }
    void SetNoise(uint8_t Value) { SetValue(FNoise, Value); }
    TSprayRange Spray() const { return FSpray; }
    void SetSpray(TSprayRange Value) { SetValue(FSpray, Value); }
    bool Outline() const { return FOutline; }
    void SetOutline(bool Value) { SetValue(FOutline, Value); }
    bool HorzMirror() const { return FHorzMirror; }
    void SetHorzMirror(bool Value) { SetValue(FHorzMirror, Value); }
    bool VertMirror() const { return FVertMirror; }
    void SetVertMirror(bool Value) { SetValue(FVertMirror, Value); }

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextEffect"; }

    // Every value but the texture picture, each read defaulting to the current one.
    void LoadFromIni(TCustomIniFile& Ini, const UnicodeString& Section);
    void SaveToIni(TCustomIniFile& Ini, const UnicodeString& Section) const;

private:
    TAlpha FAlpha = 100;
    TBlurStrength FBlur = 0;
    std::unique_ptr<TTextGradual> FGradual;
    std::unique_ptr<TTextShadow> FShadow;
    std::unique_ptr<TTextTexture> FTexture;
    std::unique_ptr<TTextStroke> FStroke;
    std::unique_ptr<TTextGlow> FGlow;
    std::unique_ptr<TTextInnerShadow> FInnerShadow;
    std::unique_ptr<TTextBevel> FBevel;
    std::unique_ptr<TLineLayout> FLineLayout;
    bool FOutline = false;
    uint8_t FNoise = 0;
    TSprayRange FSpray = 0;
    TAngle FAngle = 0;
    bool FHorzMirror = false;
    bool FVertMirror = false;
};
