// A picture layer of a composition: its picture read as untrusted input, and
// its pixels drawn at the layer's size with its fit, alpha and shape.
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

// The layer's pixels, straight alpha, sized Look.Width x Look.Height times
// Scale (0 = the picture's own size, keeping its aspect when one is 0).
// Raises EInvalidGraphicOperation for a negative size or radius, an alpha
// outside 0-100 or a scale below 1, and EOutOfResources beyond the pixel budget.
TRgbaImage DrawPictureLayer(const TPicture& Picture, const TPictureLook& Look, int32_t Scale);

// Where the picture lies in the layer's box: drawn at DrawnWidth x
// DrawnHeight with its top-left at Left, Top (negative when it is cropped).
struct TPicturePlacement {
    int64_t BoxWidth = 0;
    int64_t BoxHeight = 0;
    int64_t DrawnWidth = 0;
    int64_t DrawnHeight = 0;
    int64_t Left = 0;
    int64_t Top = 0;
};

// The box and the picture's place in it, for a picture of PictureWidth x
// PictureHeight pixels; checked as DrawPictureLayer checks them.
TPicturePlacement PlacePicture(int32_t PictureWidth, int32_t PictureHeight,
                               const TPictureLook& Look, int32_t Scale);
