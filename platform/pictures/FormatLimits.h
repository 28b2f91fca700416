// The largest picture each image format can hold, each side. A writer refuses
// a larger one rather than write a header that wraps round.
#pragma once

#include <cstdint>

constexpr int64_t MaxPngSide = 1000000; // libpng's own limit, on writing and reading
constexpr int64_t MaxJpegSide = 65500;  // JPEG_MAX_DIMENSION
constexpr int64_t MaxGifSide = 65535;   // 16-bit sizes
constexpr int64_t MaxBmpSide = 0x7FFFFFFF;
constexpr int64_t MaxWebpSide = 16383; // WEBP_MAX_DIMENSION
constexpr int64_t MaxBmpBytes = 0xFFFFFFFF; // the 32-bit file size field

// Raises EInvalidGraphicOperation ("GIF: a GIF picture is at most 65535 x
// 65535 pixels; this one is 87000 x 200.") when a side exceeds MaxSide.
void CheckFormatSize(const char* Format, int64_t Width, int64_t Height, int64_t MaxSide);
