#include "engine/TextGlow.h"

#include "engine/StyleShape.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <array>
#include <cmath>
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

namespace {

// Below this weight a faint pixel's colour over transparency suffers from 8
// bits: its weight is chosen, of the rounded one and the two beside it, as
// the one whose premultiplied colour unmixes nearest the glow's colour.
constexpr int32_t FaintWeights = 32;

// For each weight up to FaintWeights, how far the glow's colour lies from
// what 8 bits premultiplied by that weight give back, summed over channels.
std::array<int32_t, FaintWeights + 1> UnmixErrors(TColor Color) {
    const TColor Rgb = ColorToRGB(Color);
    const int32_t Channels[3] = {GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)};
    std::array<int32_t, FaintWeights + 1> Errors{};
    for (int32_t Weight = 1; Weight <= FaintWeights; ++Weight)
        for (const int32_t Channel : Channels) {
            // As the picture with alpha undoes it (StraightAlpha).
            const int32_t Premultiplied = (Channel * Weight + 127) / 255;
            const int32_t Unmixed = std::min(255, (Premultiplied * 255 + Weight / 2) / Weight);
            Errors[size_t(Weight)] += std::abs(Unmixed - Channel);
        }
    return Errors;
}

} // namespace

void MakeGlowLayer(TStyleShape& Shape, const TTextGlow& Glow, int32_t Scale, TTextMask& Layer) {
    SizeLayerToShape(Layer, Shape);
    const int32_t Size = Glow.Size() * std::max(Scale, 1);
    const float End = float(Size) + 0.5f; // nothing of the glow beyond
    const bool SharpEnd = Size * Glow.Spread() >= 100 * Size - 50;
    const std::vector<float>& Distances = Shape.EdgeDistances();
    const float Full = 2.55f * float(Glow.Alpha()); // the weight of the solid glow
    const std::array<int32_t, FaintWeights + 1> Errors = UnmixErrors(Glow.Color());
    const auto Weight = [&](float Exact) -> uint8_t {
        const int32_t Rounded = int32_t(std::min(Exact, 255.0f) + 0.5f);
        if (Rounded < 2 || Rounded >= FaintWeights)
            return uint8_t(Rounded);
        int32_t Best = Rounded;
        for (const int32_t Other : {Rounded - 1, Rounded + 1})
            if (Errors[size_t(Other)] < Errors[size_t(Best)])
                Best = Other;
        return uint8_t(Best);
    };

    const TConstRasterView Coverage = Shape.Coverage();
    const TRasterView Target = Layer.View();
    for (int32_t Y = 0; Y < Coverage.Height; ++Y) {
        const uint8_t* Cover = Coverage.Row(Y);
        const float* S = &Distances[size_t(Y) * size_t(Coverage.Width)];
        uint8_t* Dest = Target.Row(Y);
        for (int32_t X = 0; X < Coverage.Width; ++X) {
            if (S[X] <= 0) {
                Dest[X] = Weight(Full);
                continue;
            }
            float Curve = S[X] >= End ? 0.0f : float(GlowAt(S[X], double(Size), Glow.Spread()));
            // A glow solid to within half a pixel of its end ends as a
            // straight edge across the pixel does, as the stroke's band.
            if (SharpEnd && std::abs(S[X] - float(Size)) < 0.71f)
                Curve = float(std::min(
                    GlowAt(std::min(double(S[X]), Size - 0.5), double(Size), Glow.Spread()),
                    Shape.BandShare(X, Y, float(Size))));
            const float Share = std::max(Curve, float(FullCoverage(Cover[X])) / 255.0f);
            Dest[X] = Weight(Share * Full);
        }
    }
}
