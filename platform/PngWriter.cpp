// PNG written by our own chunk writer, its image data deflated in one piece
// by libdeflate: the same level, filter and chunk sizes as libpng with zlib
// gave, the same pixels, in less time.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/FormatLimits.h"
#include "platform/ImageWriters.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int CompressionLevel = 7;
// The most data one IDAT chunk carries; longer compressed data is split over several.
constexpr size_t MaxChunkData = 65535;

// PNG stores its integers with the most significant byte first: 300 becomes 00 00 01 2C.
void PutBig32(std::string& Bytes, uint32_t Value) {
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Bytes.push_back(char(Value >> Shift));
}

void PutChunk(std::string& Bytes, const char (&Type)[5], const uint8_t* Data, size_t Size) {
    PutBig32(Bytes, uint32_t(Size));
    // Taken after the length field, because the checksum covers the chunk's type and data but not
    // its length.
    const size_t Start = Bytes.size();
    Bytes.append(Type, 4);
    Bytes.append(reinterpret_cast<const char*>(Data), Size);
    PutBig32(Bytes, libdeflate_crc32(0, Bytes.data() + Start, 4 + Size));
}

// Lets unique_ptr release the compressor on every way out of WritePng, exceptions included.
struct TCompressorDeleter {
    void operator()(libdeflate_compressor* Compressor) const {
        libdeflate_free_compressor(Compressor);
    }
};

// Writes a Width x Height PNG of Channels bytes a pixel (3: RGB, 4: RGBA);
// Filter fills one row's bytes after its filter-type byte, Sub-filtered.
template <class TFilter>
std::string WritePng(uint32_t Width, uint32_t Height, int Channels, const uint8_t* Key,
                     TFilter Filter) {
    // The extra byte holds the row's filter type: 2 RGB pixels take 2 * 3 + 1 = 7 bytes, and 3
    // such rows take 21.
    const size_t RowBytes = size_t(Width) * size_t(Channels) + 1;
    const size_t RawBytes = RowBytes * Height;
    // The buffer starts uninitialised, so Filter must write all RowBytes - 1 bytes of its row.
    const auto Raw = std::make_unique_for_overwrite<uint8_t[]>(RawBytes);
    for (uint32_t Y = 0; Y < Height; ++Y) {
        uint8_t* Row = Raw.get() + size_t(Y) * RowBytes;
        Row[0] = 1; // Sub
        Filter(int32_t(Y), Row + 1);
    }

    const std::unique_ptr<libdeflate_compressor, TCompressorDeleter> Compressor(
        libdeflate_alloc_compressor(CompressionLevel));
    if (!Compressor)
        throw EInvalidGraphicOperation("PNG: out of memory");
    // The worst-case size for this input, so a buffer of that length can hold whatever the
    // compressor produces.
    const size_t Bound = libdeflate_zlib_compress_bound(Compressor.get(), RawBytes);
    const auto Deflated = std::make_unique_for_overwrite<uint8_t[]>(Bound);
    const size_t Size =
        libdeflate_zlib_compress(Compressor.get(), Raw.get(), RawBytes, Deflated.get(), Bound);
    if (Size == 0)
        throw EInvalidGraphicOperation("PNG: the image data could not be compressed");

    std::string Bytes;
    // Each chunk adds 12 bytes: length, type and checksum. For 200000 bytes the division gives 3,
    // or 36 bytes, and the 128 covers the fourth IDAT along with the signature and the other
    // chunks.
    Bytes.reserve(Size + Size / MaxChunkData * 12 + 128);
    Bytes.append("\x89PNG\r\n\x1a\n", 8);
    uint8_t Header[13] = {};
    for (int I = 0; I < 4; ++I) {
        Header[I] = uint8_t(Width >> (24 - 8 * I));
        Header[4 + I] = uint8_t(Height >> (24 - 8 * I));
    }
    Header[8] = 8;                     // bits a channel
    Header[9] = Channels == 4 ? 6 : 2; // RGBA or RGB; compression, filter, interlace 0
    PutChunk(Bytes, "IHDR", Header, sizeof Header);
    if (Key != nullptr) {
        // tRNS holds two bytes a channel even for 8-bit images, so each value goes in the low byte
        // after a zero. The chunk has to come before the first IDAT.
        const uint8_t Colour[6] = {0, Key[0], 0, Key[1], 0, Key[2]};
        PutChunk(Bytes, "tRNS", Colour, sizeof Colour);
    }
    // 150000 bytes become chunks of 65535, 65535 and 18930. Readers join them into one zlib
    // stream, so a split may fall anywhere.
    for (size_t At = 0; At < Size; At += MaxChunkData)
        PutChunk(Bytes, "IDAT", Deflated.get() + At, std::min(MaxChunkData, Size - At));
    PutChunk(Bytes, "IEND", nullptr, 0);
    return Bytes;
}

} // namespace

// With Transparent set, the pixels stay as they are and only the colour is recorded, so every
// pixel of exactly that colour shows as transparent.
std::string EncodePng(const TBitmap& Bitmap, std::optional<TColor> Transparent) {
    if (Bitmap.PixelFormat() != pf24bit || Bitmap.Empty())
        throw EInvalidGraphicOperation("PNG: the picture must be a non-empty 24-bit bitmap");
    CheckFormatSize("PNG", Bitmap.Width(), Bitmap.Height(), MaxPngSide);
    uint8_t Key[3] = {};
    if (Transparent) {
        const TColor Rgb = ColorToRGB(*Transparent);
        Key[0] = GetRValue(Rgb), Key[1] = GetGValue(Rgb), Key[2] = GetBValue(Rgb);
    }
    const int32_t Width = Bitmap.Width();
    // Rows of blue, green, red become red, green, blue, each less the pixel before.
    return WritePng(uint32_t(Width), uint32_t(Bitmap.Height()), 3, Transparent ? Key : nullptr,
                    [&Bitmap, Width](int32_t Y, uint8_t* Out) {
                        const uint8_t* Pixel = Bitmap.ScanLine(Y);
                        // The first pixel has no left neighbour and is stored whole, only
                        // reordered. The check for an empty bitmap guarantees that it exists.
                        Out[0] = Pixel[2], Out[1] = Pixel[1], Out[2] = Pixel[0];
                        for (int32_t X = 1; X < Width; ++X) {
                            const uint8_t* Before = Pixel + 3 * (X - 1);
                            const uint8_t* Here = Before + 3;
                            uint8_t* To = Out + 3 * X;
                            // The difference wraps modulo 256: 10 after 250 is stored as 16, and a
                            // reader gets 250 + 16 = 266, which is 10 again.
                            To[0] = uint8_t(Here[2] - Before[2]);
                            To[1] = uint8_t(Here[1] - Before[1]);
                            To[2] = uint8_t(Here[0] - Before[0]);
                        }
                    });
}

std::string EncodePng(const TRgbaImage& Image) {
    if (Image.Empty())
        throw EInvalidGraphicOperation("PNG: the picture is empty");
    CheckFormatSize("PNG", Image.Width, Image.Height, MaxPngSide);
    const size_t RowBytes = size_t(Image.Width) * 4;
    return WritePng(uint32_t(Image.Width), uint32_t(Image.Height), 4, nullptr,
                    [&Image, RowBytes](int32_t Y, uint8_t* Out) {
                        const uint8_t* Row = Image.Row(Y);
                        std::copy_n(Row, 4, Out);
                        // Four bytes back is the same channel of the previous pixel, so alpha is
                        // filtered like the colours. The bytes are already in RGBA order and need
                        // no swap.
                        for (size_t I = 4; I < RowBytes; ++I)
                            Out[I] = uint8_t(Row[I] - Row[I - 4]);
                    });
}
