// A soft blur whose cost does not depend on its reach: three box blurs in a
// row (close to a Gaussian), each separable and kept as a running sum.
//
// One box pass of radius r sets each pixel to the rounded mean of the 2r + 1
// pixels around it, first along the rows, then along the columns:
// out = (sum + (2r + 1) / 2) div (2r + 1), where a pixel beyond the raster
// reads as Outside. A soft blur of reach R runs three passes whose radii add
// up to R, the larger first: R = 5 is 2, 2, 1; R = 7 is 3, 2, 2.
#pragma once

#include "platform/RasterView.h"

#include <array>
#include <cstdint>

// The radii of the three passes of a soft blur of this reach.
std::array<int32_t, 3> SoftBlurRadii(int32_t Reach);

void BoxBlur(TRasterView Raster, int32_t Radius, uint8_t Outside);
void SoftBlur(TRasterView Raster, int32_t Reach, uint8_t Outside);
// The same on a field of Width x Height real values in rows, with plain means.
void SoftBlur(float* Field, int32_t Width, int32_t Height, int32_t Reach, float Outside);
