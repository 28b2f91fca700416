// Value types of the effect settings. Setters store any value of the field's
// width; the ranges in the comments are what the window offers.
#pragma once

#include <cstdint>

using TAlpha = uint8_t;        // 0 to 100, percent of opacity
using TBlurStrength = uint8_t; // 0 to 100
using TOffset = int8_t;        // -20 to 20 pixels
using TSprayRange = uint8_t;   // 0 to 100 pixels
using TAngle = int16_t;        // -360 to 360 degrees

enum TGradualStyle : uint8_t {
    gsLeftToRight,
    gsRightToLeft,
    gsTopToBottom,
    gsBottomToTop,
    gsCenterToLR,
    gsCenterToTB
};

enum TTextureMode : uint8_t { tmTiled, tmStretched, tmCenter, tmNormal };
