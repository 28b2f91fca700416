// Drawing a design outside the window, through the same label on a panel like
// the window's: its opaque pixels, and its picture with straight alpha for a
// transparent design.
#pragma once

#include "document/Design.h"
#include "engine/Quality.h"
#include "platform/RgbaImage.h"

#include <functional>

class TBitmap;
class TPicture;

struct TRenderSettings {
    int32_t Width = 592; // the label's size: the window's preview
    int32_t Height = 163;
    TAAQuality Quality = aqNormal;
};

// Draws Design as the window's preview shows it, with Texture as its picture
// (none when null), and lets Use read the label's displayed pixels.
void DrawDesign(const TDesign& Design, const TPicture* Texture, const TRenderSettings& Settings,
                const std::function<void(const TBitmap&)>& Use);

// The design with straight alpha: drawn opaque over black and over white from
// the same random sequence (the generator is left as after one drawing), so
// that composited over any colour it equals the opaque drawing on that colour.
TRgbaImage DrawWithAlpha(const TDesign& Design, const TPicture* Texture,
                         const TRenderSettings& Settings);

// From one picture drawn over black and the same over white (24-bit, one
// size): alpha = 255 - (white - black), the colour = black / alpha.
TRgbaImage StraightAlpha(const TBitmap& OverBlack, const TBitmap& OverWhite);
