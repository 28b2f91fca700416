/*
 * Holds the settings of a shadow drawn inside the letters, clamped by their setters, and builds
 * its coverage layer. The settings are in designed pixels; MakeInnerShadowLayer multiplies offset
 * and size by Scale, writes the shifted inverse of the shape's coverage straight into the layer,
 * blurs it there and then cuts it to the letters.
 */
#include "engine/TextInnerShadow.h"

#include "engine/EdgeDistance.h"
#include "engine/SoftBlur.h"
#include "engine/StyleShape.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <cstring>
#include <utility>

TTextInnerShadow::TTextInnerShadow(TChangedProc ChangedProc)
    : TEnabledObject(std::move(ChangedProc)) {}

void TTextInnerShadow::SetSize(int32_t Value) {
    SetValue(FSize, std::clamp(Value, 0, 100));
}

void TTextInnerShadow::SetAlpha(int32_t Value) {
    SetValue(FAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

void TTextInnerShadow::SetOffsetX(int32_t Value) {
    SetValue(FOffsetX, std::clamp(Value, -100, 100));
}

void TTextInnerShadow::SetOffsetY(int32_t Value) {
    SetValue(FOffsetY, std::clamp(Value, -100, 100));
}

void TTextInnerShadow::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Shadow = dynamic_cast<const TTextInnerShadow*>(Source)) {
        FColor = Shadow->FColor;
        FSize = Shadow->FSize;
        FAlpha = Shadow->FAlpha;
        FOffsetX = Shadow->FOffsetX;
        FOffsetY = Shadow->FOffsetY;
    }
}

void MakeInnerShadowLayer(const TStyleShape& Shape, const TTextInnerShadow& Shadow, int32_t Scale,
                          TTextMask& Layer) {
    SizeLayerToShape(Layer, Shape);
    Scale = std::max(Scale, 1);
    const int32_t Dx = Shadow.OffsetX() * Scale, Dy = Shadow.OffsetY() * Scale;
    const TConstRasterView Coverage = Shape.Coverage();
    const TRasterView Hole = Layer.View();
    const int32_t Width = Coverage.Width;
    for (int32_t Y = 0; Y < Coverage.Height; ++Y) {
        uint8_t* Dest = Hole.Row(Y);
        const int32_t From = Y - Dy;
        if (From < 0 || From >= Coverage.Height) {
            std::memset(Dest, 255, size_t(Width));
            continue;
        }
        const uint8_t* Source = Coverage.Row(From);
        // Columns X whose source X - Dx lies on the raster.
        const int32_t Left = std::clamp(Dx, 0, Width), Right = std::clamp(Width + Dx, 0, Width);
        // With Width 10 and Dx 3, Left is 3 and Right 10, so columns 0 to 2 become 255; with Dx -3
        // they are 0 and 7, and the second memset fills columns 7 to 9. An offset past the width
        // makes Left equal Right, and the whole row is 255.
        std::memset(Dest, 255, size_t(Left));
        for (int32_t X = Left; X < Right; ++X)
            Dest[X] = uint8_t(255 - FullCoverage(Source[X - Dx]));
        std::memset(Dest + Right, 255, size_t(Width - Right));
    }
    // Blurred before the cut below, because the shade within a letter spreads in from the hole's
    // values outside it.
    SoftBlur(Hole, Shadow.Size() * Scale, 255);
    for (int32_t Y = 0; Y < Coverage.Height; ++Y) {
        const uint8_t* Cover = Coverage.Row(Y);
        uint8_t* Dest = Hole.Row(Y);
        for (int32_t X = 0; X < Width; ++X)
            Dest[X] = uint8_t((FullCoverage(Cover[X]) * Dest[X] + 127) / 255);
    }
}
