// TTextGradual: the two-colour gradient fill's settings.
#pragma once

#include "engine/EffectTypes.h"
#include "engine/NotifyObject.h"
#include "platform/Color.h"

// The on/off switch lives in the base class, so style and colours are kept while the gradient is
// off.
class TTextGradual : public TEnabledObject {
public:
    explicit TTextGradual(TChangedProc ChangedProc = {});

    TGradualStyle Style() const { return FStyle; }
    // The value is not range-checked here, so a caller starting from a raw number must check it
    // first, as TTextEffect::LoadFromIni does.
    void SetStyle(TGradualStyle Value) { SetValue(FStyle, Value); }
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value) { SetValue(FStartColor, Value); }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { SetValue(FEndColor, Value); }

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextGradual"; }

private:
    TGradualStyle FStyle = gsLeftToRight;
    TColor FStartColor = clWhite;
    TColor FEndColor = clBlack;
};
