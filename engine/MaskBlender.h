// TMaskBlender: mixes a colour, or the pixels of a 24-bit foreground bitmap,
// into the owner's canvas through a coverage mask at an overall alpha. The
// destination is copied into a work bitmap (or painted with the canvas's solid
// brush), mixed there and copied back in one block.
#pragma once

#include "engine/BlendSpans.h"
#include "platform/Color.h"
#include "platform/files/Persistent.h"

#include <cstdint>
#include <memory>

class TBitmap;
class TCanvas;
class TTextDrawer;
class TTextMask;

class TMaskBlender : public TPersistent {
public:
    explicit TMaskBlender(TTextDrawer* Owner);
    ~TMaskBlender() override;

    // Takes a copy of the source's foreground bitmap.
    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TMaskBlender"; }

    // Draws Mask in Color with its top-left corner at (X, Y); Alpha in percent.
    void BlendColor(int32_t X, int32_t Y, TColor Color, uint8_t Alpha, const TTextMask& Mask);
    // The same, each pixel's share of the colour rounded once to the
    // nearest: full coverage at 100 percent is exactly Color, and a faint
    // pixel keeps its colour as far as 8 bits allow. The styles' layers are
    // drawn so, the colour met in Mode; the fill keeps BlendColor's arithmetic.
    void BlendColorRounded(int32_t X, int32_t Y, TColor Color, uint8_t Alpha, const TTextMask& Mask,
                           TBlendMode Mode = bmNormal);
    // Draws Mask filled with ForeBmp, which must be 24-bit and of the mask's
    // size (EInvalidForeBmp otherwise).
    void BlendForeground(int32_t X, int32_t Y, uint8_t Alpha, const TTextMask& Mask);

    TBitmap& ForeBmp() { return *FForeBmp; }
    const TBitmap& ForeBmp() const { return *FForeBmp; }
    TTextDrawer* Owner() const { return FOwner; }

private:
    TCanvas* OwnerCanvas() const;
    // Sizes WorkBmp to the mask and gives it what lies under the text: the
    // canvas's solid brush colour, or the canvas pixels for any other brush.
    void PrepareBackground(TCanvas& Canvas, int32_t X, int32_t Y, const TTextMask& Mask);
    void CopyBack(TCanvas& Canvas, int32_t X, int32_t Y);
    // Blends straight into a 24-bit canvas, giving the same pixels as the work
    // bitmap would inside the canvas without copying the rectangle out and
    // back. False for other canvases.
    template <class Blend>
    void BlendSolid(int32_t X, int32_t Y, TColor Color, const TTextMask& Mask,
                    const TWeightTable& Weights, Blend&& BlendRow);
    template <class Blend>
    bool BlendInPlace(TCanvas& Canvas, int32_t X, int32_t Y, const TTextMask& Mask,
                      Blend&& BlendRow);

    std::unique_ptr<TBitmap> FForeBmp;
    std::unique_ptr<TBitmap> FWorkBmp;
    TTextDrawer* FOwner;
};
