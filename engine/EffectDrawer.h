// TEffectDrawer: draws a text with every effect of its TTextEffect in one call:
// rotation, outline, spray, mirrors, a blurred drop shadow, blur, and a
// texture, gradient, noise or plain colour fill, with the styles around and
// over it.
//
// Order, bottom to top: the background, the drop shadow, the outer glow, an
// outside stroke, the fill, the inner shadow, the bevel's highlight and shade,
// a centre or inside stroke.
//
// How the styles combine with the effects: every style is made from the
// text's coverage after rotation, outline, spray, mirrors and blur, so a
// stroke follows the rotated, mirrored, sprayed and softened letters (and the
// outline effect's thin ring, when that is on). Alpha is the fill's own
// opacity; each style has its own and ignores it, except the outside stroke,
// which fills what a translucent fill leaves open (TextStroke.h). Noise,
// gradient and texture colour the fill only. The drop shadow keeps its own
// mask and offset and is not stroked. Widths, sizes and offsets are designed
// pixels, drawn Scale times larger. The styles need room outside the letters:
// the text's box grows by StyleMargin() on every side, and with every style off
// it is 0 and nothing of the drawing changes. Only the part of the text that
// reaches the target canvas is drawn, with the pixels a whole drawing gives
// there (DrawnPart.h).
#pragma once

#include "engine/TextDrawer.h"
#include "engine/TextEffect.h"

#include <algorithm>
#include <memory>

class TGraphic;
class TStyleShape;

class TEffectDrawer : public TTextDrawer {
public:
    explicit TEffectDrawer(TCanvas* Canvas);
    ~TEffectDrawer() override;

    TTextEffect& Effect() const { return *FEffect; }

    // How many times larger than designed the text is drawn (1 to 8): the
    // reach of blur and outline grows with it. The font, offsets and spray
    // are scaled by whoever sets them.
    int32_t Scale() const { return FScale; }
    void SetScale(int32_t Value) { FScale = std::clamp(Value, 1, 8); }

    // The size TextOut draws, rotation and shadow included.
    TSize TextExtent(const UnicodeString& Text) override;

    // Draws Text so that the box of TextExtent(Text) has its top-left corner
    // at (X, Y). Leaves the canvas font and brush style as they were.
    void TextOut(int32_t X, int32_t Y, const UnicodeString& Text);

    // The room, in drawn pixels, that the switched-on styles need on each side
    // of the letters; 0 with every style off.
    int32_t StyleMargin() const;

    // Where the text and the shadow lie inside that box.
    TPoint TextOrigin() const;
    TPoint ShadowOrigin() const;

    // Fill the blender's foreground bitmap at the mask's size.
    void FillTexture();
    void FillGradual();
    void FillNoise();
    void AddNoise(uint32_t Range);
    void TileGraphic(TCanvas& Canvas, const TRect& Rect, const TGraphic* Graphic);

private:
    // Says, while a drawing lasts, which part of the whole mask is drawn.
    class TPartGuard {
    public:
        TPartGuard(TEffectDrawer& Drawer, const TRect& Part, TSize Whole) : FDrawer(Drawer) {
            FDrawer.FPart = Part;
            FDrawer.FWhole = Whole;
        }
        ~TPartGuard() {
            FDrawer.FPart = TRect{};
            FDrawer.FWhole = TSize{};
        }
        TPartGuard(const TPartGuard&) = delete;
        TPartGuard& operator=(const TPartGuard&) = delete;

    private:
        TEffectDrawer& FDrawer;
    };

    // The styles drawn under the fill and over it, from the same shape.
    void DrawStylesUnder(TStyleShape& Shape, TPoint At);
    void DrawStylesOver(TStyleShape& Shape, TPoint At);

    std::unique_ptr<TTextEffect> FEffect;
    int32_t FScale = 1;
    // While TextOut draws: the part of the whole mask, of size FWhole, that
    // the mask holds; the fills follow it. FWhole is 0 x 0 otherwise.
    TRect FPart;
    TSize FWhole;
};
