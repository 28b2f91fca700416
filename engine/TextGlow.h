// TTextGlow: an outer glow, and the layer it draws.
//
// The arithmetic: e is how far an outside pixel's centre lies beyond the
// letters' edge (the sub-pixel distance s of the stroke, TextStroke.h); G is the
// size and P = G * Spread / 100 the solid part, both in drawn pixels.
//   glow(e) = 1                            for e <= P
//           = (1 - t)^2, t = (e - P)/(G - P) for P < e < G, fading to nothing at G
//   and never more than clamp(G + 1/2 - e, 0, 1), the anti-aliased end of a
//   glow that is solid throughout (Spread 100). A glow solid to within half a
//   pixel of its end ends as the stroke's band does instead: each pixel there
//   covered as a straight edge at distance G covers it (TStyleShape::BandShare).
// Inside the letters the glow is 1 (the fill covers it); at their anti-aliased
// edge at least the text's coverage. The layer holds each pixel's weight,
// glow * GlowAlpha, rounded once, and is drawn in GlowColor under the fill and
// over the drop shadow. A faint pixel's weight (below 32) may lie a level
// above or below the rounded one, whichever keeps its colour nearest
// GlowColor when the picture is kept with alpha: a level of alpha is not seen
// there, a colour 20 off is.
#pragma once

#include "engine/NotifyObject.h"
#include "platform/Color.h"

#include <cstdint>

class TStyleShape;
class TTextMask;

class TTextGlow : public TEnabledObject {
public:
    static constexpr int32_t MaxSize = 100;

    explicit TTextGlow(TChangedProc ChangedProc = {});

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetValue(FColor, Value); }
    // 0 to 100 designed pixels; 0 draws nothing.
    int32_t Size() const { return FSize; }
    void SetSize(int32_t Value);
    // 0 to 100 percent of the size.
    int32_t Spread() const { return FSpread; }
    void SetSpread(int32_t Value);
    uint8_t Alpha() const { return FAlpha; }
    void SetAlpha(int32_t Value);

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextGlow"; }

private:
    TColor FColor = clWhite;
    int32_t FSize = 10;
    int32_t FSpread = 0;
    uint8_t FAlpha = 75;
};

// The glow curve at e pixels beyond the edge, for a glow of Size drawn pixels.
double GlowAt(double Beyond, double Size, int32_t Spread);

// The weights of the glow over the shape, Scale times its designed size.
void MakeGlowLayer(TStyleShape& Shape, const TTextGlow& Glow, int32_t Scale, TTextMask& Layer);
