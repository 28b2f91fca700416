// Drawing a design outside the window, through the same label on a panel like
// the window's: its opaque pixels, and its picture with straight alpha for a
// transparent design.
#pragma once

#include "document/Design.h"
#include "document/ImageExport.h"
#include "engine/Quality.h"
#include "platform/Bitmap.h"
#include "platform/writers/RgbaImage.h"

#include <functional>
#include <optional>

class TPicture;

struct TRenderSettings {
    int32_t Width = 592; // the picture's size at scale 1: the window's preview
    int32_t Height = 163;
    TAAQuality Quality = aqNormal;
    // Drawn this many times larger (1 to 8): size, font, offsets, spray,
    // blur and outline reach and the texture picture grow with it.
    int32_t Scale = 1;
    // When set, the picture is the smallest box holding every pixel the text
    // and its shadow change, plus this margin on each side (at scale 1;
    // it grows with the scale too); Width and Height are then not used.
    std::optional<int32_t> FitMargin;
};

// The quality Design asks for: best, or normal as the window draws without it.
TAAQuality QualityOf(const TDesign& Design);

// Draws Design as the window's preview shows it, with Texture as its picture
// (none when null), and lets Use read the label's displayed pixels.
void DrawDesign(const TDesign& Design, const TPicture* Texture, const TRenderSettings& Settings,
                const std::function<void(const TBitmap&)>& Use);

// The size of the text's cell as drawn with these settings (at their scale),
// the box --fit starts from; a picture smaller than it cuts the text.
TSize DesignTextBox(const TDesign& Design, const TRenderSettings& Settings);

// The room drawn around a text's box on each side at Scale, for what blur,
// spray and the anti-aliasing spread beyond it.
int32_t DrawingPad(const TDesign& Design, int32_t Scale);

// The design's text alone with straight alpha, on a picture Pad pixels larger
// than Box (its DesignTextBox with these settings) on each side, the box's
// top-left at (Pad, Pad); the generator is left as after one drawing.
TRgbaImage DrawTextWithAlpha(const TDesign& Design, const TPicture* Texture,
                             const TRenderSettings& Settings, TSize Box, int32_t Pad);

// Where the centre of the circle the text's arc lies on stands in its box
// (DesignTextBox), at these settings' scale; the box's middle for straight text.
TPoint DesignArcCentre(const TDesign& Design, const TRenderSettings& Settings);

// The picture an export writes with these settings; WantAlpha asks for
// straight alpha (a transparent design in PNG or GIF).
void DrawForExport(const TDesign& Design, const TPicture* Texture, const TRenderSettings& Settings,
                   bool WantAlpha, TExportPicture& Into);

// The design with straight alpha: drawn opaque over black and over white from
// the same random sequence (the generator is left as after one drawing), so
// that composited over any colour it equals the opaque drawing on that colour.
TRgbaImage DrawWithAlpha(const TDesign& Design, const TPicture* Texture,
                         const TRenderSettings& Settings);

// From one picture drawn over black and the same over white (24-bit, one
// size): alpha = 255 - (white - black), the colour = black / alpha.
TRgbaImage StraightAlpha(const TBitmap& OverBlack, const TBitmap& OverWhite);
