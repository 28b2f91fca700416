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

namespace {

// The coverage of the pixel at (X, Y) by the shape whose edge lies Offset
// further out than the text's, its normal the distances' gradient there.
uint32_t BandCoverage(const std::vector<float>& Distances, int32_t Width, int32_t Height, int32_t X,
                      int32_t Y, float Offset) {
    const size_t I = size_t(Y) * size_t(Width) + size_t(X);
    const double Beyond = double(Distances[I]) - double(Offset);
    // No edge at any angle reaches further than half a diagonal.
    if (Beyond >= 0.71)
        return 0;
    if (Beyond <= -0.71)
        return 255;
    const size_t Left = X > 0 ? I - 1 : I, Right = X + 1 < Width ? I + 1 : I;
    const size_t Up = Y > 0 ? I - size_t(Width) : I, Down = Y + 1 < Height ? I + size_t(Width) : I;
    const double Gx = double(Distances[Right]) - Distances[Left];
    const double Gy = double(Distances[Down]) - Distances[Up];
    // Distances grow by one a pixel, two across the centre, except on a ridge
    // between two edges, where no one direction holds: a one-pixel ramp there.
    const double Coverage =
        Gx * Gx + Gy * Gy < 2.5 ? std::clamp(0.5 - Beyond, 0.0, 1.0) : EdgeCoverage(Beyond, Gx, Gy);
    return uint32_t(Coverage * 255 + 0.5);
}

} // namespace

void MakeStrokeLayer(TStyleShape& Shape, const TTextStroke& Stroke, int32_t Scale,
                     uint8_t FillAlpha, TTextMask& Layer) {
    SizeLayerToShape(Layer, Shape);
    const int32_t Width = Stroke.Width() * std::max(Scale, 1);
    const float Half = Stroke.Position() == spCentre ? float(Width) / 2 : float(Width);
    const TStrokePosition Position = Stroke.Position();
    const std::vector<float>& Distances = Shape.EdgeDistances();
    const uint32_t Alpha = std::min<uint32_t>(FillAlpha, 100);

    const TConstRasterView Coverage = Shape.Coverage();
    const TRasterView Target = Layer.View();
    for (int32_t Y = 0; Y < Coverage.Height; ++Y) {
        const uint8_t* Cover = Coverage.Row(Y);
        uint8_t* Dest = Target.Row(Y);
        for (int32_t X = 0; X < Coverage.Width; ++X) {
            const uint32_t C = FullCoverage(Cover[X]);
            const auto Grown = [&]() {
                return BandCoverage(Distances, Coverage.Width, Coverage.Height, X, Y, Half);
            };
            const auto Shrunk = [&]() {
                return BandCoverage(Distances, Coverage.Width, Coverage.Height, X, Y, -Half);
            };
            switch (Position) {
            case spOutside:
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
