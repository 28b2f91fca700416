// Windows bitmaps: 32 bits per pixel, uncompressed, rows bottom-up.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/FormatLimits.h"
#include "platform/writers/ImageWriters.h"

namespace {

// Builds a BMP file in memory from a 24-bit bitmap. The picture's format and size are checked
// first, then the 54 header bytes are appended field by field and the pixels follow, the last row
// first. The helper here emits the lowest byte first whatever the host's byte order. Nothing is
// patched afterwards, so every size is worked out before the first byte is written.
void PutLittleEndian(std::string& Bytes, uint32_t Value, int Count) {
    for (int I = 0; I < Count; ++I)
        Bytes.push_back(char(Value >> (8 * I)));
}

} // namespace

std::string EncodeBmp(const TBitmap& Bitmap) {
    if (Bitmap.PixelFormat() != pf24bit || Bitmap.Empty())
        throw EInvalidGraphicOperation("BMP: the picture must be a non-empty 24-bit bitmap");
    CheckFormatSize("BMP", Bitmap.Width(), Bitmap.Height(), MaxBmpSide);
    // Summed in 64 bits: 40000 x 40000 pixels need 6,400,000,054 bytes, which would wrap in 32.
    // The 32-bit sizes below rely on this check.
    if (54 + int64_t(Bitmap.Width()) * Bitmap.Height() * 4 > MaxBmpBytes)
        throw EInvalidGraphicOperation("BMP: a BMP file is at most 4 GB; this picture of " +
                                       std::to_string(Bitmap.Width()) + " x " +
                                       std::to_string(Bitmap.Height()) + " pixels is larger.");
    const uint32_t Width = uint32_t(Bitmap.Width());
    const uint32_t Height = uint32_t(Bitmap.Height());
    // Four bytes a pixel keep each row a multiple of four bytes long, so no row padding is needed.
    const uint32_t PixelBytes = Width * Height * 4;
    std::string Bytes;
    Bytes.reserve(54 + PixelBytes);
    Bytes += "BM";
    PutLittleEndian(Bytes, 54 + PixelBytes, 4); // file size
    PutLittleEndian(Bytes, 0, 4);               // reserved
    PutLittleEndian(Bytes, 54, 4);              // offset of the pixels
    PutLittleEndian(Bytes, 40, 4);              // information header size
    PutLittleEndian(Bytes, Width, 4);
    PutLittleEndian(Bytes, Height, 4); // positive: bottom-up
    PutLittleEndian(Bytes, 1, 2);      // planes
    PutLittleEndian(Bytes, 32, 2);     // bits per pixel
    PutLittleEndian(Bytes, 0, 4);      // uncompressed
    PutLittleEndian(Bytes, PixelBytes, 4);
    PutLittleEndian(Bytes, 3780, 4); // 96 pixels per inch
    PutLittleEndian(Bytes, 3780, 4);
    PutLittleEndian(Bytes, 0, 4); // colours used
    PutLittleEndian(Bytes, 0, 4); // important colours
    // Tests before decrementing, so the unsigned counter runs from Height - 1 down to 0 without
    // wrapping.
    for (uint32_t Row = Height; Row-- > 0;) {
        const uint8_t* Pixel = Bitmap.ScanLine(int32_t(Row));
        for (uint32_t X = 0; X < Width; ++X, Pixel += 3) {
            Bytes.push_back(char(Pixel[0]));
            Bytes.push_back(char(Pixel[1]));
            Bytes.push_back(char(Pixel[2]));
            Bytes.push_back(0);
        }
    }
    return Bytes;
}
