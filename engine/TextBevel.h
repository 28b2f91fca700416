// TTextBevel: a lit relief of the letters' edges (an inner or outer bevel, an
// emboss that raises the letters out of the canvas, or a pillow emboss that
// sinks their edges into it), and the two layers it draws: the highlight and
// the shade.
//
// The arithmetic, with s the signed distance to the edge as for the stroke
// (TextStroke.h), S the size in drawn pixels, u = clamp(|s| / S, 0, 1) and
// the profile p(t) = 1 - (1 - t)^2 (Smooth) or p(t) = t (Chisel hard):
//   inner bevel:   h = S * p(u) inside (s < 0), 0 outside
//   outer bevel:   h = S inside, S * (1 - p(u)) outside
//   emboss:        h = S/2 * (1 + p(u)) inside, S/2 * (1 - p(u)) outside
//   pillow emboss: h = S * p(u) on both sides: the edge is a groove
// scaled by Depth / 100. Smooth softens the relief with a soft blur of reach
// max(1, S div 3) (SoftBlur.h, plain means; 0 beyond the raster), so that
// curves and the meeting of two slopes carry no creases; Chisel hard keeps
// its facets. The height is built on the sub-pixel distance, so its slopes
// follow curves without the steps of the pixel grid. The surface's normal
// comes from central differences, n = (-(h[x+1] - h[x-1]) / 2,
// -(h[y+1] - h[y-1]) / 2, 1) normalised (y down, the raster's edge
// repeated), the light from the angle A (0 = from the right, 90 = from above,
// 120 = from the upper left) and the altitude E:
//   l = (cos E cos A, -cos E sin A, sin E),  I = n . l,  F = sin E (a flat surface)
//   R = max(1 - F, 1/4)
//   highlight = clamp((I - F) / R, 0, 1),  shade = clamp((F - I) / R, 0, 1)
// one gain for both, so that slopes facing the light and facing away from it
// differ from the flat surface by like amounts. Each is rounded to a byte;
// an inner bevel's is multiplied by the coverage c, (c * value + 127) div
// 255, an outer bevel's by 1 - c. The highlight is screened over the picture
// in HighlightColor at HighlightAlpha, the shade multiplied in ShadeColor at
// ShadeAlpha, as layer styles draw them.
#pragma once

#include "engine/NotifyObject.h"
#include "platform/Color.h"

#include <cstdint>

class TStyleShape;
class TTextMask;

// In the order of the design file's values.
enum TBevelKind : uint8_t { bkInnerBevel, bkEmboss, bkOuterBevel, bkPillowEmboss };
enum TBevelTechnique : uint8_t { btSmooth, btChiselHard };

class TTextBevel : public TEnabledObject {
public:
    static constexpr int32_t MaxSize = 64;

    explicit TTextBevel(TChangedProc ChangedProc = {});

    TBevelKind Kind() const { return FKind; }
    void SetKind(TBevelKind Value);
    TBevelTechnique Technique() const { return FTechnique; }
    void SetTechnique(TBevelTechnique Value);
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
    int32_t Reach() const { return FKind == bkInnerBevel ? 0 : FSize; }

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextBevel"; }

private:
    TBevelKind FKind = bkInnerBevel;
    TBevelTechnique FTechnique = btSmooth;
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
double BevelHeight(TBevelKind Kind, TBevelTechnique Technique, double Size, double Distance);

// The reach of the soft blur that smooths the relief before it is lit; 0 for
// a chiselled one.
int32_t BevelSoftness(TBevelTechnique Technique, int32_t Size);

void MakeBevelLayers(TStyleShape& Shape, const TTextBevel& Bevel, int32_t Scale,
                     TTextMask& Highlight, TTextMask& Shade);
