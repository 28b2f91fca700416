// How large the pictures of one render may grow. Every large allocation of a
// render is checked against these before it is made, so that no input (a
// huge texture, a long text, a wide margin, a new effect) can ask for
// gigabytes: it gets a clear error instead.
#pragma once

#include <cstdint>
#include <string>

// A finished picture, and a texture picture as it is drawn (after scaling):
// 64 million pixels, 256 MB at four bytes a pixel.
constexpr int64_t MaxPicturePixels = int64_t(1) << 26;
// Any one bitmap, the engine's supersampled work rasters included.
constexpr int64_t MaxBitmapPixels = int64_t(1) << 27;

// Raises EOutOfResources ("<What> would be W x H pixels; at most 64 million
// pixels are drawn.") when Width x Height exceeds Limit.
// Bytes for a message: "12 MB", or "3.5 GB", or "640 KB".
std::string MegabytesText(int64_t Bytes);

void CheckPixelBudget(int64_t Width, int64_t Height, const std::string& What,
                      int64_t Limit = MaxPicturePixels);
