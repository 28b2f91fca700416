#include "engine/MaskBlender.h"

#include "engine/BlendSpans.h"
#include "engine/EngineErrors.h"
#include "engine/TextDrawer.h"
#include "engine/TextMask.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <utility>

TMaskBlender::TMaskBlender(TTextDrawer* Owner)
    : FForeBmp(std::make_unique<TBitmap>()), FWorkBmp(std::make_unique<TBitmap>()), FOwner(Owner) {
    FForeBmp->SetPixelFormat(pf24bit);
    FWorkBmp->SetPixelFormat(pf24bit);
}

TMaskBlender::~TMaskBlender() = default;

void TMaskBlender::Assign(const TPersistent* Source) {
    if (const auto* Blender = dynamic_cast<const TMaskBlender*>(Source)) {
        FForeBmp->Assign(Blender->FForeBmp.get());
        return;
    }
    TPersistent::Assign(Source);
}

TCanvas* TMaskBlender::OwnerCanvas() const {
    return FOwner != nullptr ? FOwner->Canvas() : nullptr;
}

void TMaskBlender::PrepareBackground(TCanvas& Canvas, int32_t X, int32_t Y, const TTextMask& Mask) {
    FWorkBmp->SetSize(Mask.Width(), Mask.Height());
    TCanvas& Work = FWorkBmp->Canvas();
    Work.Brush().Assign(&Canvas.Brush());
    if (Canvas.Brush().Style() == bsSolid)
        Work.FillRect(Rect(0, 0, Mask.Width(), Mask.Height()));
    else
        Work.BlockCopy(0, 0, Canvas, Bounds(X, Y, Mask.Width(), Mask.Height()));
}

void TMaskBlender::CopyBack(TCanvas& Canvas, int32_t X, int32_t Y) {
    Canvas.BlockCopy(X, Y, FWorkBmp->Canvas(), Rect(0, 0, FWorkBmp->Width(), FWorkBmp->Height()));
}

void TMaskBlender::BlendColor(int32_t X, int32_t Y, TColor Color, uint8_t Alpha,
                              const TTextMask& Mask) {
    TCanvas* Canvas = OwnerCanvas();
    if (Canvas == nullptr)
        return;
    PrepareBackground(*Canvas, X, Y, Mask);

    const TColor Rgb = ColorToRGB(Color);
    const TWeightTable Weights = MakeWeightTable(Alpha);
    const TConstRasterView Coverage = Mask.View();
    const TRasterView Work = FWorkBmp->View();
    for (int32_t Row = 0; Row < Coverage.Height; ++Row)
        BlendSolidThroughMask(Work.Row(Row), Coverage.Row(Row), Coverage.Width, Weights,
                              GetBValue(Rgb), GetGValue(Rgb), GetRValue(Rgb));
    CopyBack(*Canvas, X, Y);
}

void TMaskBlender::BlendForeground(int32_t X, int32_t Y, uint8_t Alpha, const TTextMask& Mask) {
    TCanvas* Canvas = OwnerCanvas();
    if (Canvas == nullptr)
        return;
    if (FForeBmp->Width() != Mask.Width() || FForeBmp->Height() != Mask.Height() ||
        FForeBmp->PixelFormat() != pf24bit)
        throw EInvalidForeBmp();
    PrepareBackground(*Canvas, X, Y, Mask);

    const TWeightTable Weights = MakeWeightTable(Alpha);
    const TConstRasterView Coverage = Mask.View();
    const TConstRasterView Fore = std::as_const(*FForeBmp).View();
    const TRasterView Work = FWorkBmp->View();
    for (int32_t Row = 0; Row < Coverage.Height; ++Row)
        BlendForegroundThroughMask(Work.Row(Row), Coverage.Row(Row), Fore.Row(Row), Coverage.Width,
                                   Weights);
    CopyBack(*Canvas, X, Y);
}
