// TEffectDrawer: draws a text with every effect of its TTextEffect in one call:
// rotation, outline, spray, mirrors, a blurred drop shadow, blur, and a
// texture, gradient, noise or plain colour fill.
#pragma once

#include "engine/TextDrawer.h"
#include "engine/TextEffect.h"

#include <algorithm>
#include <memory>

class TGraphic;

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
    std::unique_ptr<TTextEffect> FEffect;
    int32_t FScale = 1;
};
