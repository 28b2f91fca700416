/*
 * Blends a colour or the foreground bitmap through a coverage mask onto the owner's canvas. Each
 * blend first tries BlendInPlace, which writes straight into the canvas's 24-bit pixels. If the
 * canvas offers none, PrepareBackground fills the work bitmap, the rows are blended there and
 * CopyBack returns them. On both routes a solid brush paints the background first, and any other
 * style blends over what the canvas holds.
 */
#include "engine/MaskBlender.h"

#include "engine/BlendSpans.h"
#include "engine/EngineErrors.h"
#include "engine/TextDrawer.h"
#include "engine/TextMask.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <utility>

TMaskBlender::TMaskBlender(TTextDrawer* Owner)
    : FForeBmp(std::make_unique<TBitmap>()), FWorkBmp(std::make_unique<TBitmap>()), FOwner(Owner) {
    // The row blends step three bytes per pixel, so both bitmaps must stay 24-bit.
    FForeBmp->SetPixelFormat(pf24bit);
    FWorkBmp->SetPixelFormat(pf24bit);
}

TMaskBlender::~TMaskBlender() = default;

// Copies the foreground alone: the work bitmap is scratch, filled anew for each blend that uses
// it, and the owner stays the same.
void TMaskBlender::Assign(const TPersistent* Source) {
    if (const auto* Blender = dynamic_cast<const TMaskBlender*>(Source)) {
        FForeBmp->Assign(Blender->FForeBmp.get());
        return;
    }
    TPersistent::Assign(Source);
}

TCanvas* TMaskBlender::OwnerCanvas() const {
    // Without an owner there is no canvas, and the public blends then return without drawing.
    return FOwner != nullptr ? FOwner->Canvas() : nullptr;
}

void TMaskBlender::PrepareBackground(TCanvas& Canvas, int32_t X, int32_t Y, const TTextMask& Mask) {
    FWorkBmp->SetSize(Mask.Width(), Mask.Height());
    TCanvas& Work = FWorkBmp->Canvas();
    // The work canvas takes over the brush so that a solid fill has the target's colour.
    Work.Brush().Assign(&Canvas.Brush());
    if (Canvas.Brush().Style() == bsSolid)
        Work.FillRect(Rect(0, 0, Mask.Width(), Mask.Height()));
    else
        Work.BlockCopy(0, 0, Canvas, Bounds(X, Y, Mask.Width(), Mask.Height()));
}

void TMaskBlender::CopyBack(TCanvas& Canvas, int32_t X, int32_t Y) {
    Canvas.BlockCopy(X, Y, FWorkBmp->Canvas(), Rect(0, 0, FWorkBmp->Width(), FWorkBmp->Height()));
}

// Returns false only when the canvas gives no 24-bit pixels, which sends the caller to the work
// bitmap. A mask wholly off the canvas returns true, as there is nothing left to do.
template <class Blend>
bool TMaskBlender::BlendInPlace(TCanvas& Canvas, int32_t X, int32_t Y, const TTextMask& Mask,
                                Blend&& BlendRow) {
    const TRasterView Target = Canvas.Pixels24();
    if (Target.Bits == nullptr)
        return false;
    // The part of the mask's rectangle that lies on the canvas.
    const int32_t Left = std::max(X, 0), Top = std::max(Y, 0);
    const int32_t Right = std::min(X + Mask.Width(), Target.Width);
    const int32_t Bottom = std::min(Y + Mask.Height(), Target.Height);
    if (Right <= Left || Bottom <= Top)
        return true;
    // Only the visible part is filled, and on every call while the brush is solid, so a caller
    // stacking layers must change the style after the first.
    if (Canvas.Brush().Style() == bsSolid)
        Canvas.FillRect(Rect(Left, Top, Right, Bottom));
    const TConstRasterView Coverage = Mask.View();
    // BlendRow gets the position within the mask as well. A mask 50 wide at X = -10 on a canvas 30
    // wide covers canvas columns 0 to 29 and is read from its column 10.
    for (int32_t Row = Top; Row < Bottom; ++Row)
        BlendRow(Target.Row(Row) + Left * 3, Coverage.Row(Row - Y) + (Left - X), Row - Y, Left - X,
                 Right - Left);
    return true;
}

template <class Blend>
void TMaskBlender::BlendSolid(int32_t X, int32_t Y, TColor Color, const TTextMask& Mask,
                              const TWeightTable& Weights, Blend&& BlendRow) {
    TCanvas* Canvas = OwnerCanvas();
    if (Canvas == nullptr)
        return;
    const TColor Rgb = ColorToRGB(Color);
    const uint8_t Blue = GetBValue(Rgb), Green = GetGValue(Rgb), Red = GetRValue(Rgb);
    // A single colour does not depend on the position, so the row and column are ignored.
    if (BlendInPlace(*Canvas, X, Y, Mask,
                     [&](uint8_t* Dest, const uint8_t* Cover, int32_t, int32_t, int32_t Width) {
                         BlendRow(Dest, Cover, Width, Weights, Blue, Green, Red);
                     }))
        return;
    PrepareBackground(*Canvas, X, Y, Mask);

    const TConstRasterView Coverage = Mask.View();
    const TRasterView Work = FWorkBmp->View();
    for (int32_t Row = 0; Row < Coverage.Height; ++Row)
        BlendRow(Work.Row(Row), Coverage.Row(Row), Coverage.Width, Weights, Blue, Green, Red);
    CopyBack(*Canvas, X, Y);
}

void TMaskBlender::BlendColor(int32_t X, int32_t Y, TColor Color, uint8_t Alpha,
                              const TTextMask& Mask) {
    BlendSolid(X, Y, Color, Mask, MakeWeightTable(Alpha), BlendSolidThroughMask);
}

void TMaskBlender::BlendColorRounded(int32_t X, int32_t Y, TColor Color, uint8_t Alpha,
                                     const TTextMask& Mask, TBlendMode Mode) {
    // Differs from BlendColor in its weight table and row function, which also takes the blend
    // mode.
    BlendSolid(X, Y, Color, Mask, MakeRoundedWeightTable(Alpha),
               [Mode](uint8_t* Dest, const uint8_t* Cover, int32_t Width,
                      const TWeightTable& Weights, uint8_t Blue, uint8_t Green, uint8_t Red) {
                   BlendSolidThroughMaskRounded(Dest, Cover, Width, Weights, Mode, Blue, Green,
                                                Red);
               });
}

void TMaskBlender::BlendForeground(int32_t X, int32_t Y, uint8_t Alpha, const TTextMask& Mask) {
    TCanvas* Canvas = OwnerCanvas();
    if (Canvas == nullptr)
        return;
    // The foreground is read at the mask's own rows and columns, so a smaller bitmap would be read
    // past its end. A fill at the mask's size must come first.
    if (FForeBmp->Width() != Mask.Width() || FForeBmp->Height() != Mask.Height() ||
        FForeBmp->PixelFormat() != pf24bit)
        throw EInvalidForeBmp();
    const TWeightTable Weights = MakeWeightTable(Alpha);
    const TConstRasterView Fore = std::as_const(*FForeBmp).View();
    if (BlendInPlace(
            *Canvas, X, Y, Mask,
            [&](uint8_t* Dest, const uint8_t* Cover, int32_t Row, int32_t Column, int32_t Width) {
                // Skips the foreground pixels cut off on the left: for column 10 reading starts at
                // byte 30 of the row.
                BlendForegroundThroughMask(Dest, Cover, Fore.Row(Row) + Column * 3, Width, Weights);
            }))
        return;
    PrepareBackground(*Canvas, X, Y, Mask);

    const TConstRasterView Coverage = Mask.View();
    const TRasterView Work = FWorkBmp->View();
    for (int32_t Row = 0; Row < Coverage.Height; ++Row)
        BlendForegroundThroughMask(Work.Row(Row), Coverage.Row(Row), Fore.Row(Row), Coverage.Width,
                                   Weights);
    CopyBack(*Canvas, X, Y);
}
