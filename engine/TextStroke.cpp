/*
 * Keeps a stroke's settings in range and turns them into a coverage layer. MakeStrokeLayer scales
 * the designed width, then for each pixel combines the text's own coverage with the shares the
 * shape gives when widened or narrowed by that distance; the position decides which of the two are
 * computed.
 */
#include "engine/TextStroke.h"

#include "engine/StyleShape.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <utility>

TTextStroke::TTextStroke(TChangedProc ChangedProc) : TEnabledObject(std::move(ChangedProc)) {}

void TTextStroke::SetWidth(int32_t Value) {
    SetValue(FWidth, std::clamp(Value, 1, MaxWidth));
}

void TTextStroke::SetPosition(TStrokePosition Value) {
    // A value past the last enumerator falls back to spOutside, so a switch on the position finds
    // its case.
    SetValue(FPosition, Value <= spInside ? Value : spOutside);
}

void TTextStroke::SetAlpha(int32_t Value) {
    SetValue(FAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

int32_t TTextStroke::Reach() const {
    switch (FPosition) {
    case spOutside:
        return FWidth;
    case spCentre:
        // Half the width rounded up, so that an odd width is not cut short: 5 reaches 2.5 pixels
        // out and reports 3.
        return (FWidth + 1) / 2;
    case spInside:
        break;
    }
    return 0;
}

void TTextStroke::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Stroke = dynamic_cast<const TTextStroke*>(Source)) {
        FColor = Stroke->FColor;
        FWidth = Stroke->FWidth;
        FPosition = Stroke->FPosition;
        FAlpha = Stroke->FAlpha;
    }
}

void MakeStrokeLayer(TStyleShape& Shape, const TTextStroke& Stroke, int32_t Scale,
                     uint8_t FillAlpha, TTextMask& Layer) {
    SizeLayerToShape(Layer, Shape);
    const int32_t Width = Stroke.Width() * std::max(Scale, 1);
    const float Half = Stroke.Position() == spCentre ? float(Width) / 2 : float(Width);
    const TStrokePosition Position = Stroke.Position();
    const uint32_t Alpha = std::min<uint32_t>(FillAlpha, 100);

    const TConstRasterView Coverage = Shape.Coverage();
    const TRasterView Target = Layer.View();
    for (int32_t Y = 0; Y < Coverage.Height; ++Y) {
        const uint8_t* Cover = Coverage.Row(Y);
        uint8_t* Dest = Target.Row(Y);
        for (int32_t X = 0; X < Coverage.Width; ++X) {
            const uint32_t C = FullCoverage(Cover[X]);
            const auto Grown = [&]() { return uint32_t(Shape.BandShare(X, Y, Half) * 255 + 0.5); };
            const auto Shrunk = [&]() {
                return uint32_t(Shape.BandShare(X, Y, -Half) * 255 + 0.5);
            };
            switch (Position) {
            case spOutside:
                // With C 100 and a grown value of 255, a fill Alpha of 100 gives 255 and one of 0
                // gives 155. The max keeps the unsigned subtraction from wrapping where the grown
                // value is below C.
                Dest[X] = uint8_t(std::max(Grown(), C) - C + (C * Alpha + 50) / 100);
                break;
            case spCentre: {
                const uint32_t Covered = std::max(Grown(), C);
                Dest[X] = uint8_t(Covered - std::min(Shrunk(), Covered));
                break;
            }
            case spInside:
                Dest[X] = uint8_t((C * (255 - Shrunk()) + 127) / 255);
                break;
            }
        }
    }
}
