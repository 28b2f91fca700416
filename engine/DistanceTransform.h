// Exact Euclidean distances on the pixel grid, in linear time (the two-pass
// separable transform of Meijster, Roerdink and Hesselink, the integer form of
// Felzenszwalb and Huttenlocher's lower envelope of parabolas).
//
// A pixel is inside when its coverage is at least half (128). For every pixel
// the transform gives the squared distance, centre to centre, to the nearest
// pixel of the other kind: for an outside pixel the nearest inside one, for an
// inside pixel the nearest outside one, and 0 for a pixel of the kind looked
// for. Pixels beyond the raster count as outside. Distances beyond Reach are
// not needed by any style: every value is min(true squared distance,
// (Reach + 1)^2), which keeps the arithmetic small and the result exact.
#pragma once

#include "platform/RasterView.h"

#include <cstdint>
#include <vector>

constexpr uint8_t InsideThreshold = 128;

enum TDistanceTarget : uint8_t {
    dtToInside, // how far an outside pixel lies from the shape
    dtToOutside // how deep an inside pixel lies in the shape
};

// Row-major, Width x Height values.
std::vector<uint32_t> SquaredDistances(TConstRasterView Coverage, TDistanceTarget Target,
                                       int32_t Reach);
