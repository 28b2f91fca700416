#include "engine/TextBevel.h"

#include "engine/SoftBlur.h"
#include "engine/StyleShape.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

double Profile(double T) {
    return 1 - (1 - T) * (1 - T);
}

uint8_t ToByte(double Value) {
    return uint8_t(std::lround(std::clamp(Value, 0.0, 1.0) * 255.0));
}

} // namespace

int32_t BevelSoftness(int32_t Size) {
    return std::max(1, Size / 3);
}

TTextBevel::TTextBevel(TChangedProc ChangedProc) : TEnabledObject(std::move(ChangedProc)) {}

void TTextBevel::SetKind(TBevelKind Value) {
    SetValue(FKind, Value <= bkEmboss ? Value : bkInnerBevel);
}

void TTextBevel::SetSize(int32_t Value) {
    SetValue(FSize, std::clamp(Value, 1, MaxSize));
}

void TTextBevel::SetDepth(int32_t Value) {
    SetValue(FDepth, std::clamp(Value, 1, 1000));
}

void TTextBevel::SetAngle(int32_t Value) {
    SetValue(FAngle, std::clamp(Value, 0, 360));
}

void TTextBevel::SetAltitude(int32_t Value) {
    SetValue(FAltitude, std::clamp(Value, 0, 90));
}

void TTextBevel::SetHighlightAlpha(int32_t Value) {
    SetValue(FHighlightAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

void TTextBevel::SetShadeAlpha(int32_t Value) {
    SetValue(FShadeAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

void TTextBevel::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Bevel = dynamic_cast<const TTextBevel*>(Source)) {
        FKind = Bevel->FKind;
        FSize = Bevel->FSize;
        FDepth = Bevel->FDepth;
        FAngle = Bevel->FAngle;
        FAltitude = Bevel->FAltitude;
        FHighlightColor = Bevel->FHighlightColor;
        FHighlightAlpha = Bevel->FHighlightAlpha;
        FShadeColor = Bevel->FShadeColor;
        FShadeAlpha = Bevel->FShadeAlpha;
    }
}

double BevelHeight(TBevelKind Kind, double Size, double Distance) {
    const double Along = std::clamp(std::abs(Distance) / Size, 0.0, 1.0);
    if (Kind == bkInnerBevel)
        return Distance < 0 ? Size * Profile(Along) : 0.0;
    return Distance < 0 ? Size / 2 * (1 + Profile(Along)) : Size / 2 * (1 - Profile(Along));
}

void MakeBevelLayers(TStyleShape& Shape, const TTextBevel& Bevel, int32_t Scale,
                     TTextMask& Highlight, TTextMask& Shade) {
    SizeLayerToShape(Highlight, Shape);
    SizeLayerToShape(Shade, Shape);
    const int32_t Size = Bevel.Size() * std::max(Scale, 1);
    const TBevelKind Kind = Bevel.Kind();
    const TConstRasterView Coverage = Shape.Coverage();
    const int32_t Width = Coverage.Width, Height = Coverage.Height;

    const std::vector<float>& Distances = Shape.EdgeDistances();
    const double Depth = Bevel.Depth() / 100.0;
    std::vector<float> Heights(size_t(Width) * size_t(Height));
    for (size_t I = 0; I < Heights.size(); ++I)
        Heights[I] = float(BevelHeight(Kind, double(Size), Distances[I]) * Depth);

    SoftBlur(Heights.data(), Width, Height, BevelSoftness(Size), 0.0f);

    const double Angle = Bevel.Angle() * std::numbers::pi / 180;
    const double Altitude = Bevel.Altitude() * std::numbers::pi / 180;
    const double Lx = std::cos(Altitude) * std::cos(Angle);
    const double Ly = -std::cos(Altitude) * std::sin(Angle);
    const double Lz = std::sin(Altitude);
    const double Flat = Lz;
    const TRasterView Light = Highlight.View();
    const TRasterView Dark = Shade.View();
    for (int32_t Y = 0; Y < Height; ++Y) {
        const float* Row = &Heights[size_t(Y) * size_t(Width)];
        const float* Up = &Heights[size_t(std::max(Y - 1, 0)) * size_t(Width)];
        const float* Down = &Heights[size_t(std::min(Y + 1, Height - 1)) * size_t(Width)];
        const uint8_t* Cover = Coverage.Row(Y);
        uint8_t* Lit = Light.Row(Y);
        uint8_t* Shaded = Dark.Row(Y);
        for (int32_t X = 0; X < Width; ++X) {
            const double Gx = (Row[std::min(X + 1, Width - 1)] - Row[std::max(X - 1, 0)]) / 2.0;
            const double Gy = (Down[X] - Up[X]) / 2.0;
            if (Gx == 0 && Gy == 0) {
                // A level surface is lit as the canvas is: neither lighter nor darker.
                Lit[X] = 0;
                Shaded[X] = 0;
                continue;
            }
            const double Intensity = (-Gx * Lx - Gy * Ly + Lz) / std::sqrt(Gx * Gx + Gy * Gy + 1);
            uint8_t Up8 = Flat < 1 ? ToByte((Intensity - Flat) / (1 - Flat)) : 0;
            uint8_t Down8 = ToByte((Flat - Intensity) / (1 + Flat));
            if (Kind == bkInnerBevel) {
                Up8 = uint8_t((FullCoverage(Cover[X]) * Up8 + 127) / 255);
                Down8 = uint8_t((FullCoverage(Cover[X]) * Down8 + 127) / 255);
            }
            Lit[X] = Up8;
            Shaded[X] = Down8;
        }
    }
}
