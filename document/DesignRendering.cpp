#include "document/DesignRendering.h"

#include "controls/EffectLabel.h"
#include "document/DesignLabel.h"
#include "document/PanelSurface.h"
#include "engine/Random.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Picture.h"

#include <algorithm>

void DrawDesign(const TDesign& Design, const TPicture* Texture, const TRenderSettings& Settings,
                const std::function<void(const TBitmap&)>& Use) {
    TPanelSurface Panel;
    TEffectLabel Label;
    Label.SetParent(&Panel);
    SetUpPreviewLabel(Label);
    // The label sits in the panel inside its one-pixel bevel, as in the window.
    Label.SetBounds(1, 1, Settings.Width, Settings.Height);
    Label.Effect().SetQuality(Settings.Quality);
    DesignToLabel(Design, Label);
    if (Texture != nullptr)
        Label.Effect().FontEffect().Texture().Picture().Assign(Texture);
    Use(Label.DisplayedPixels());
    Label.SetParent(nullptr);
}

TRgbaImage DrawWithAlpha(const TDesign& Design, const TPicture* Texture,
                         const TRenderSettings& Settings) {
    TDesign Opaque = Design;
    Opaque.Transparent = false;
    const uint32_t Seed = RandSeed();
    TBitmap OverBlack, OverWhite;
    Opaque.BackgroundColor = clBlack;
    DrawDesign(Opaque, Texture, Settings, [&](const TBitmap& Shown) { OverBlack.Assign(&Shown); });
    const uint32_t After = RandSeed();
    SetRandSeed(Seed);
    Opaque.BackgroundColor = clWhite;
    DrawDesign(Opaque, Texture, Settings, [&](const TBitmap& Shown) { OverWhite.Assign(&Shown); });
    SetRandSeed(After);
    return StraightAlpha(OverBlack, OverWhite);
}

TRgbaImage StraightAlpha(const TBitmap& OverBlack, const TBitmap& OverWhite) {
    if (OverBlack.Width() != OverWhite.Width() || OverBlack.Height() != OverWhite.Height() ||
        OverBlack.PixelFormat() != pf24bit || OverWhite.PixelFormat() != pf24bit)
        throw EInvalidGraphicOperation("two 24-bit drawings of one size are needed for alpha");
    TRgbaImage Result(OverBlack.Width(), OverBlack.Height());
    for (int32_t Y = 0; Y < Result.Height; ++Y) {
        const uint8_t* Black = OverBlack.ScanLine(Y);
        const uint8_t* White = OverWhite.ScanLine(Y);
        uint8_t* Out = Result.Row(Y);
        for (int32_t X = 0; X < Result.Width; ++X, Black += 3, White += 3, Out += 4) {
            // Each channel gives the coverage; rounding differs by a step at
            // most, so their mean is taken.
            int Uncovered = 0;
            for (int C = 0; C < 3; ++C)
                Uncovered += std::max(0, White[C] - Black[C]);
            const int Alpha = 255 - (Uncovered + 1) / 3;
            Out[3] = uint8_t(Alpha);
            if (Alpha == 0) {
                Out[0] = Out[1] = Out[2] = 0;
                continue;
            }
            // Over black the drawing is the colour times alpha: undo that, rounded.
            for (int C = 0; C < 3; ++C)
                Out[2 - C] = uint8_t(std::min(255, (Black[C] * 255 + Alpha / 2) / Alpha));
        }
    }
    return Result;
}
