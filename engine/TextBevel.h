// TTextBevel: a lit relief of the letters' edges (an inner bevel, or an
// emboss that also raises the canvas around them), and the two layers it
// draws: the highlight and the shade.
//
// The arithmetic, with s the signed distance to the edge as for the stroke
// (TextStroke.h), S the size in drawn pixels and p(t) = 1 - (1 - t)^2 the
// rounded profile, u = clamp(|s| / S, 0, 1):
//   inner bevel: h = S * p(u) inside (s < 0), 0 outside
//   emboss:      h = S/2 * (1 + p(u)) inside, S/2 * (1 - p(u)) outside
// scaled by Depth / 100, then smoothed by a soft blur of reach max(1, S div 3)
// (SoftBlur.h, plain means; 0 beyond the raster). The surface's normal comes from central
// differences, n = (-(h[x+1] - h[x-1]) / 2, -(h[y+1] - h[y-1]) / 2, 1) normalised (y down, the
// raster's edge repeated), the light from the angle A (0 = from the right, 90 = from above, 120 =
// from the upper left) and the altitude E:
//   l = (cos E cos A, -cos E sin A, sin E),  I = n . l,  F = sin E (a flat surface)
//   highlight = clamp((I - F) / (1 - F), 0, 1)   (0 when E = 90)
//   shade     = clamp((F - I) / (1 + F), 0, 1)
// each rounded to a byte; for the inner bevel multiplied by the coverage,
// (c * value + 127) div 255. The highlight is drawn in HighlightColor at
// HighlightAlpha, the shade in ShadeColor at ShadeAlpha, over the fill.
#pragma once

#include "engine/NotifyObject.h"
#include "platform/Color.h"

#include <cstdint>

class TStyleShape;
class TTextMask;

enum TBevelKind : uint8_t { bkInnerBevel, bkEmboss };

class TTextBevel : public TEnabledObject {
public:
    static constexpr int32_t MaxSize = 64;

    explicit TTextBevel(TChangedProc ChangedProc = {});

    TBevelKind Kind() const { return FKind; }
    void SetKind(TBevelKind Value);
    // 1 to 64 designed pixels.
    int32_t Size() const { return FSize; }
    void SetSize(int32_t Value);
    // 1 to 1000 percent.
    int32_t Depth() const { return FDepth; }
    void SetDepth(int32_t Value);
    // 0 to 360 degrees, counter-clockwise from the right.
    int32_t Angle() const { return FAngle; }
    void SetAngle(int32_t Value);
    // 0 to 90 degrees above the canvas.
    int32_t Altitude() const { return FAltitude; }
    void SetAltitude(int32_t Value);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor Value) { SetValue(FHighlightColor, Value); }
    uint8_t HighlightAlpha() const { return FHighlightAlpha; }
    void SetHighlightAlpha(int32_t Value);
    TColor ShadeColor() const { return FShadeColor; }
    void SetShadeColor(TColor Value) { SetValue(FShadeColor, Value); }
    uint8_t ShadeAlpha() const { return FShadeAlpha; }
    void SetShadeAlpha(int32_t Value);

    // How far the relief reaches out of the letters, in designed pixels.
    int32_t Reach() const { return FKind == bkEmboss ? FSize : 0; }

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextBevel"; }

private:
    TBevelKind FKind = bkInnerBevel;
    int32_t FSize = 5;
    int32_t FDepth = 100;
    int32_t FAngle = 120;
    int32_t FAltitude = 30;
    TColor FHighlightColor = clWhite;
    uint8_t FHighlightAlpha = 75;
    TColor FShadeColor = clBlack;
    uint8_t FShadeAlpha = 75;
};

// The relief's height at a pixel from its signed distance to the edge.
double BevelHeight(TBevelKind Kind, double Size, double Distance);

// The reach of the soft blur that smooths the relief before it is lit.
int32_t BevelSoftness(int32_t Size);

void MakeBevelLayers(TStyleShape& Shape, const TTextBevel& Bevel, int32_t Scale,
                     TTextMask& Highlight, TTextMask& Shade);
