// Building blocks of the mask filters that tests check on their own.
#pragma once

#include "engine/PixelMath.h"

#include <cstdint>

// The share by which Blur moves a pixel towards its neighbourhood's mean:
// Strength * 255 / 100 rounded half to even. A strength above 100 counts as
// 100, so the share never passes 255.
constexpr uint32_t BlurShare(uint32_t Strength) {
    const uint32_t Scaled = (Strength > 100 ? 100 : Strength) * 255;
    const uint32_t Whole = Scaled / 100;
    const uint32_t Rest = Scaled % 100;
    if (Rest > 50 || (Rest == 50 && Whole % 2 != 0))
        return Whole + 1;
    return Whole;
}

// The mean of 25 samples rounded to the nearest integer; 25 is odd, so no
// sum lies halfway and rounding up from .5 never arises.
constexpr uint32_t MeanOf25(uint32_t Sum) {
    return (Sum + 12) / 25;
}

// One blurred pixel: Old moved towards Mean by Share / 256, or Mean itself at
// the full share.
constexpr uint8_t BlurPixel(uint8_t Old, uint32_t Mean, uint32_t Share) {
    return Share == 255 ? static_cast<uint8_t>(Mean) : MixChannel(Old, uint8_t(Mean), Share);
}
