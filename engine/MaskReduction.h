// Reduces a supersampled grey raster to coverage bytes, one per Scale x Scale block.
#pragma once

#include "engine/Quality.h"
#include "platform/RasterView.h"

// Mask.Width x Mask.Height blocks are read from the top-left of Raster, which
// must hold at least Mask.Width * Scale columns and Mask.Height * Scale rows.
void ReduceRaster(const TConstRasterView& Raster, const TRasterView& Mask, TAAQuality Quality);
