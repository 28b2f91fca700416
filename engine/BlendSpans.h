// The blender's pixel loops, one per operation, named after what they blend:
// a solid colour or a 24-bit foreground through a coverage mask onto 24-bit
// destination pixels (blue, green, red).
#pragma once

#include <array>
#include <cstdint>

// The weight of every coverage byte at one alpha.
using TWeightTable = std::array<uint8_t, 256>;
TWeightTable MakeWeightTable(uint32_t Alpha);

void BlendSolidThroughMask(uint8_t* Dest, const uint8_t* Mask, int32_t Width,
                           const TWeightTable& Weights, uint8_t Blue, uint8_t Green, uint8_t Red);

// The weight of every coverage byte at one alpha, rounded once: an exact
// 0 .. 255 share, so that full coverage at 100 percent is 255.
TWeightTable MakeRoundedWeightTable(uint32_t Alpha);

// How a layer's colour meets the picture under it: laid over it, screened
// (lightens, as light on light), or multiplied (darkens, as ink on ink).
enum TBlendMode : uint8_t { bmNormal, bmScreen, bmMultiply };

// Mixes the picture towards the colour met in Mode by Weight / 255, rounded
// once to the nearest, so that a colour over black or white keeps as much of
// itself as 8 bits can hold.
void BlendSolidThroughMaskRounded(uint8_t* Dest, const uint8_t* Mask, int32_t Width,
                                  const TWeightTable& Weights, TBlendMode Mode, uint8_t Blue,
                                  uint8_t Green, uint8_t Red);

void BlendForegroundThroughMask(uint8_t* Dest, const uint8_t* Mask, const uint8_t* Fore,
                                int32_t Width, const TWeightTable& Weights);
