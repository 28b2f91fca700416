/*
 * Builds a relief over the letters from each pixel's distance to their edge, softens it, and
 * lights it into two byte layers, one for slopes brighter than level ground and one for darker
 * ones. The setters bring their input into range before storing it, so MakeBevelLayers can divide
 * by the size without a check of its own. BevelHeight shapes one pixel and BevelSoftness sets the
 * blur, and the lighting needs the whole height field finished first because it compares
 * neighbouring pixels.
 */
#include "engine/TextBevel.h"

#include "engine/SoftBlur.h"
#include "engine/StyleShape.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The smooth curve is steepest at T = 0 and level at T = 1, so it runs into flat ground without a
// crease: T = 0.5 gives 0.75, against 0.5 for the straight chisel.
double Profile(TBevelTechnique Technique, double T) {
    return Technique == btChiselHard ? T : 1 - (1 - T) * (1 - T);
}

uint8_t ToByte(double Value) {
    return uint8_t(std::lround(std::clamp(Value, 0.0, 1.0) * 255.0));
}

} // namespace

int32_t BevelSoftness(TBevelTechnique Technique, int32_t Size) {
    // Sizes 1 and 2 divide to 0 and are raised to 1, so a smooth relief is blurred at every size.
    return Technique == btChiselHard ? 0 : std::max(1, Size / 3);
}

TTextBevel::TTextBevel(TChangedProc ChangedProc) : TEnabledObject(std::move(ChangedProc)) {}

void TTextBevel::SetKind(TBevelKind Value) {
    // The enum is unsigned, so the upper bound alone catches every value outside the list.
    SetValue(FKind, Value <= bkPillowEmboss ? Value : bkInnerBevel);
}

void TTextBevel::SetTechnique(TBevelTechnique Value) {
    SetValue(FTechnique, Value <= btChiselHard ? Value : btSmooth);
}

void TTextBevel::SetSize(int32_t Value) {
    // The lower bound of 1 keeps BevelHeight from dividing by zero.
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
    // Clamped before it is narrowed: 300 becomes 100, where a bare cast to a byte would give 44.
    SetValue(FHighlightAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

void TTextBevel::SetShadeAlpha(int32_t Value) {
    SetValue(FShadeAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

void TTextBevel::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    // Another kind of source leaves these fields as they are. They are copied directly, without
    // SetValue, since the source's own setters have already limited them.
    if (const auto* Bevel = dynamic_cast<const TTextBevel*>(Source)) {
        FKind = Bevel->FKind;
        FTechnique = Bevel->FTechnique;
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

double BevelHeight(TBevelKind Kind, TBevelTechnique Technique, double Size, double Distance) {
    // With Size 8, Smooth and Distance -4, Rise is 0.75 and the heights are 6 (inner), 8 (outer),
    // 7 (emboss) and 6 (pillow); at Distance 4 they are 0, 2, 1 and 6.
    const double Rise = Profile(Technique, std::clamp(std::abs(Distance) / Size, 0.0, 1.0));
    const bool Inside = Distance < 0;
    switch (Kind) {
    case bkInnerBevel:
        return Inside ? Size * Rise : 0.0;
    case bkOuterBevel:
        return Inside ? Size : Size * (1 - Rise);
    case bkEmboss:
        return Inside ? Size / 2 * (1 + Rise) : Size / 2 * (1 - Rise);
    case bkPillowEmboss:
        break;
    }
    return Size * Rise;
}

void MakeBevelLayers(TStyleShape& Shape, const TTextBevel& Bevel, int32_t Scale,
                     TTextMask& Highlight, TTextMask& Shade) {
    // Both layers take the shape's size before their views are taken, because the loops below
    // write by the shape's width and height.
    SizeLayerToShape(Highlight, Shape);
    SizeLayerToShape(Shade, Shape);
    const int32_t Size = Bevel.Size() * std::max(Scale, 1);
    const TBevelKind Kind = Bevel.Kind();
    const TBevelTechnique Technique = Bevel.Technique();
    const TConstRasterView Coverage = Shape.Coverage();
    const int32_t Width = Coverage.Width, Height = Coverage.Height;

    const std::vector<float>& Distances = Shape.EdgeDistances();
    const double Depth = Bevel.Depth() / 100.0;
    std::vector<float> Heights(size_t(Width) * size_t(Height));
    for (size_t I = 0; I < Heights.size(); ++I)
        Heights[I] = float(BevelHeight(Kind, Technique, double(Size), Distances[I]) * Depth);

    // The blur works in place and must come before the slopes are read, or the creases would
    // already be lit.
    if (const int32_t Softness = BevelSoftness(Technique, Size); Softness > 0)
        SoftBlur(Heights.data(), Width, Height, Softness, 0.0f);

    const double Angle = Bevel.Angle() * std::numbers::pi / 180;
    const double Altitude = Bevel.Altitude() * std::numbers::pi / 180;
    const double Lx = std::cos(Altitude) * std::cos(Angle);
    // Negated because rows count downwards: at angle 120 and altitude 30 the light is about
    // (-0.43, -0.75, 0.5), from the upper left.
    const double Ly = -std::cos(Altitude) * std::sin(Angle);
    const double Lz = std::sin(Altitude);
    const double Flat = Lz;
    // At altitude 90 Flat is 1 and the difference 0; the floor of 0.25 keeps the divisions below
    // finite.
    const double Range = std::max(1 - Flat, 0.25);
    const TRasterView Light = Highlight.View();
    const TRasterView Dark = Shade.View();
    for (int32_t Y = 0; Y < Height; ++Y) {
        const float* Row = &Heights[size_t(Y) * size_t(Width)];
        // The first and last rows stand in for their missing neighbours, so no read leaves the
        // raster.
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
            // With the light at angle 120 and altitude 30, Gx = 1 and Gy = 0 give 0.66, a
            // highlight of 81 and no shade; Gx = -1 gives 0.05, a shade of 231 and no highlight.
            const double Intensity = (-Gx * Lx - Gy * Ly + Lz) / std::sqrt(Gx * Gx + Gy * Gy + 1);
            // The two differences have opposite signs and ToByte clamps the negative one to 0, so
            // a pixel is never both lit and shaded.
            uint8_t Up8 = ToByte((Intensity - Flat) / Range);
            uint8_t Down8 = ToByte((Flat - Intensity) / Range);
            // The blur carries slopes across the edge, so inner and outer bevels are cut back to
            // their own side; the two embosses span it and stay whole.
            if (Kind == bkInnerBevel || Kind == bkOuterBevel) {
                const uint32_t C = FullCoverage(Cover[X]);
                const uint32_t Part = Kind == bkInnerBevel ? C : 255 - C;
                Up8 = uint8_t((Part * Up8 + 127) / 255);
                Down8 = uint8_t((Part * Down8 + 127) / 255);
            }
            Lit[X] = Up8;
            Shaded[X] = Down8;
        }
    }
}
