// A composition's picture layer: its picture read with a texture's checks,
// and drawn at its size, fit and shape with straight alpha.
#pragma once

#include "platform/Types.h"
#include "platform/pictures/Picture.h"
#include "platform/writers/RgbaImage.h"

#include <cstdint>

enum TPictureFit { pfContain, pfCover, pfStretch };
enum TPictureShape { psRect, psCircle, psRounded };

struct TPictureLook {
    int32_t Width = 0;
    int32_t Height = 0;
    TPictureFit Fit = pfContain;
    int32_t Alpha = 100;
    TPictureShape Shape = psRect;
    int32_t Radius = 0;
};

// Loads a layer's picture with the texture's checks and pixel budget; raises with a clear message.
void LoadLayerPicture(const UnicodeString& Path, TPicture& Into);
// The layer's pixels, straight alpha, sized Look.Width x Look.Height times Scale (0 = the picture's
// own size, keeping its aspect when one is 0).
TRgbaImage DrawPictureLayer(const TPicture& Picture, const TPictureLook& Look, int32_t Scale);
