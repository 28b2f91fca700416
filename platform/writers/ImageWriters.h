// Encoders for the image export, each taking a 24-bit bitmap and returning the
// file's bytes. A library's error becomes an EInvalidGraphicOperation.
#pragma once

#include "platform/Color.h"
#include "platform/writers/RgbaImage.h"

#include <optional>
#include <string>

class TBitmap;

// 8-bit RGB, not interlaced, deflate level 7 (libdeflate), the Sub filter
// (Up, to zeros, for a row with the pixels of the row above), IDAT chunks of
// at most 65535 bytes; with Transparent a tRNS chunk naming that colour.
// Image data is deflated in pieces of whole rows joined into one stream: each
// long run of rows repeating the row above by zlib's run-length strategy, the
// rest in pieces of at most about a megabyte on up to Threads threads; the
// bytes do not depend on Threads.
std::string EncodePng(const TBitmap& Bitmap, std::optional<TColor> Transparent = {},
                      int Threads = 1);

// The same with straight alpha: 8-bit RGBA.
std::string EncodePng(const TRgbaImage& Image, int Threads = 1);

// The same two through libpng and zlib at level 7: other compressed bytes,
// the same pixels. For comparison only.
std::string EncodePngZlib(const TBitmap& Bitmap, std::optional<TColor> Transparent = {});
std::string EncodePngZlib(const TRgbaImage& Image);

// Baseline JFIF in YCbCr at quality 100, libjpeg's defaults otherwise.
std::string EncodeJpeg(const TBitmap& Bitmap);

// GIF89a, one LZW image on the fixed 216-colour palette (six levels a channel,
// (v + 3) div 51, no dithering), padded to 256 entries. With Transparent,
// pixels of exactly that colour get an entry of their own, marked transparent.
std::string EncodeGif(const TBitmap& Bitmap, std::optional<TColor> Transparent = {});
// The same from straight alpha: pixels below half opacity take the one
// transparent entry (black), the rest their own colour on the cube.
std::string EncodeGif(const TRgbaImage& Image);

// A Windows bitmap: 14-byte file header, 40-byte information header, 32 bits
// per pixel, uncompressed, rows bottom-up.
std::string EncodeBmp(const TBitmap& Bitmap);

// WebP through libwebp: lossless with every pixel exact (alpha, and the colour
// under transparent pixels) unless Quality (0 to 100) asks for a lossy one.
std::string EncodeWebp(const TBitmap& Bitmap, std::optional<int> Quality = {});
std::string EncodeWebp(const TRgbaImage& Image, std::optional<int> Quality = {});

// The palette level of a channel value in the GIF: 0 to 5.
constexpr int GifLevel(int Value) {
    return (Value + 3) / 51;
}
