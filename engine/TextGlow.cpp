#include "engine/TextGlow.h"

#include "engine/StyleShape.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <utility>

TTextGlow::TTextGlow(TChangedProc ChangedProc) : TEnabledObject(std::move(ChangedProc)) {}

void TTextGlow::SetSize(int32_t Value) {
    SetValue(FSize, std::clamp(Value, 0, MaxSize));
}

void TTextGlow::SetSpread(int32_t Value) {
    SetValue(FSpread, std::clamp(Value, 0, 100));
}

void TTextGlow::SetAlpha(int32_t Value) {
    SetValue(FAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

void TTextGlow::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Glow = dynamic_cast<const TTextGlow*>(Source)) {
        FColor = Glow->FColor;
        FSize = Glow->FSize;
        FSpread = Glow->FSpread;
        FAlpha = Glow->FAlpha;
    }
}

double GlowAt(double Beyond, double Size, int32_t Spread) {
    const double Solid = Size * Spread / 100.0;
    const double End = std::clamp(Size + 0.5 - Beyond, 0.0, 1.0);
    if (Beyond <= Solid || Size <= Solid) // the solid part, or a glow solid throughout
        return End;
    const double T = (Beyond - Solid) / (Size - Solid);
    return std::min(End, T >= 1 ? 0.0 : (1 - T) * (1 - T));
}

void MakeGlowLayer(TStyleShape& Shape, const TTextGlow& Glow, int32_t Scale, TTextMask& Layer) {
    SizeLayerToShape(Layer, Shape);
    const int32_t Size = Glow.Size() * std::max(Scale, 1);
    const float End = float(Size) + 0.5f; // nothing of the glow beyond
    const std::vector<float>& Distances = Shape.EdgeDistances();

    const TConstRasterView Coverage = Shape.Coverage();
    const TRasterView Target = Layer.View();
    for (int32_t Y = 0; Y < Coverage.Height; ++Y) {
        const uint8_t* Cover = Coverage.Row(Y);
        const float* S = &Distances[size_t(Y) * size_t(Coverage.Width)];
        uint8_t* Dest = Target.Row(Y);
        for (int32_t X = 0; X < Coverage.Width; ++X) {
            const uint8_t C = uint8_t(FullCoverage(Cover[X]));
            if (S[X] <= 0) {
                Dest[X] = 255;
                continue;
            }
            const uint8_t Curve =
                S[X] >= End ? 0 : CoverageByte(float(GlowAt(S[X], double(Size), Glow.Spread())));
            Dest[X] = std::max(Curve, C);
        }
    }
}
