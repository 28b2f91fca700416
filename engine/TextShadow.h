// TTextShadow: the drop shadow's settings.
#pragma once

#include "engine/EffectTypes.h"
#include "engine/NotifyObject.h"
#include "platform/Color.h"

// Holds the drop shadow's blur, alpha, colour and offset. Each setter passes its field and the new
// value to the inherited SetValue and clamps nothing itself, so any limit on a value has to come
// from its parameter type.
class TTextShadow : public TEnabledObject {
public:
    explicit TTextShadow(TChangedProc ChangedProc = {});

    TBlurStrength Blur() const { return FBlur; }
    void SetBlur(TBlurStrength Value) { SetValue(FBlur, Value); }
    TAlpha Alpha() const { return FAlpha; }
    void SetAlpha(TAlpha Value) { SetValue(FAlpha, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetValue(FColor, Value); }
    TOffset OffsetX() const { return FOffsetX; }
    void SetOffsetX(TOffset Value) { SetValue(FOffsetX, Value); }
    TOffset OffsetY() const { return FOffsetY; }
    void SetOffsetY(TOffset Value) { SetValue(FOffsetY, Value); }

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextShadow"; }

private:
    TBlurStrength FBlur = 80;
    TAlpha FAlpha = 70;
    // Three equal bytes, so the grey is the same in either channel order.
    TColor FColor = 0x444444;
    TOffset FOffsetX = 2;
    TOffset FOffsetY = 2;
};
