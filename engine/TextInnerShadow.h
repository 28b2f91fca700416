// TTextInnerShadow: a shadow inside the letters, as if they were cut out of
// the canvas and lit from the side opposite the offset, and the layer it draws.
//
// The arithmetic, with c the text's coverage (0 .. 255, 254 counting as full,
// so that the shadow is whole where the letters are), (dx, dy) the offset
// and R the size, both in drawn pixels:
//   hole(x, y)   = 255 - c(x - dx, y - dy), 255 beyond the raster: the canvas
//                  around the letters, moved by the offset
//   shadow       = SoftBlur(hole, R) (three box passes, SoftBlur.h)
//   layer(x, y)  = (c(x, y) * shadow(x, y) + 127) div 255
// The coverage is the mask's own anti-aliased coverage, so the shadow's edge
// needs no distances. Drawn in InnerShadowColor at InnerShadowAlpha over the
// fill.
#pragma once

#include "engine/NotifyObject.h"
#include "platform/Color.h"

#include <cstdint>

class TStyleShape;
class TTextMask;

class TTextInnerShadow : public TEnabledObject {
public:
    explicit TTextInnerShadow(TChangedProc ChangedProc = {});

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetValue(FColor, Value); }
    // 0 to 100 designed pixels of blur.
    int32_t Size() const { return FSize; }
    void SetSize(int32_t Value);
    uint8_t Alpha() const { return FAlpha; }
    void SetAlpha(int32_t Value);
    // -100 to 100 designed pixels, right and down.
    int32_t OffsetX() const { return FOffsetX; }
    void SetOffsetX(int32_t Value);
    int32_t OffsetY() const { return FOffsetY; }
    void SetOffsetY(int32_t Value);

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextInnerShadow"; }

private:
    TColor FColor = clBlack;
    int32_t FSize = 5;
    uint8_t FAlpha = 75;
    int32_t FOffsetX = 2;
    int32_t FOffsetY = 2;
};

void MakeInnerShadowLayer(const TStyleShape& Shape, const TTextInnerShadow& Shadow, int32_t Scale,
                          TTextMask& Layer);
