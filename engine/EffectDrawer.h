// TEffectDrawer: draws a text with every effect of its TTextEffect in one call:
// rotation, outline, spray, mirrors, a blurred drop shadow, blur, and a
// texture, gradient, noise or plain colour fill.
#pragma once

#include "engine/TextDrawer.h"
#include "engine/TextEffect.h"

#include <memory>

class TGraphic;

class TEffectDrawer : public TTextDrawer {
public:
    explicit TEffectDrawer(TCanvas* Canvas);
    ~TEffectDrawer() override;

    TTextEffect& Effect() const { return *FEffect; }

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
};
