// PNG through libpng and zlib, written to memory: the encoder before
// libdeflate, kept to compare the two (bench/) and to check that both give
// the same pixels.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/FormatLimits.h"
#include "platform/writers/ImageWriters.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

// Builds a PNG in memory, RGB from a 24-bit bitmap or RGBA from a TRgbaImage. Both EncodePngZlib
// overloads check the picture, collect a pointer to each row and call Encode, which sets up libpng
// and has it write. The callbacks share one TPngOutput: WriteData appends the file's bytes to it,
// and OnError leaves the error text there before jumping back into Encode. It belongs to Encode's
// caller, so the text outlives the jump and can go into the exception.
struct TPngOutput {
    std::string Bytes;
    char Message[256] = {};
};

void WriteData(png_structp Png, png_bytep Data, png_size_t Length) {
    auto* Output = static_cast<TPngOutput*>(png_get_io_ptr(Png));
    Output->Bytes.append(reinterpret_cast<const char*>(Data), Length);
}

// The bytes are already in memory, so there is nothing to flush. Passing null instead would select
// libpng's default, which takes the io pointer for a FILE.
void Flush(png_structp) {}

void OnError(png_structp Png, png_const_charp Message) {
    auto* Output = static_cast<TPngOutput*>(png_get_error_ptr(Png));
    // Cuts a long message to 255 characters and the closing zero.
    snprintf(Output->Message, sizeof Output->Message, "%s", Message);
    png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp.
bool Encode(TPngOutput& Output, const png_bytep* Rows, uint32_t Width, uint32_t Height,
            const png_color_16* Transparent, bool Rgba) {
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Output, OnError, OnWarning);
    if (Png == nullptr)
        return false;
    png_infop Info = png_create_info_struct(Png);
    // Png and Info are set before setjmp and not changed between it and a jump, so both still hold
    // their values when the cleanup runs.
    if (Info == nullptr || setjmp(png_jmpbuf(Png))) {
        png_destroy_write_struct(&Png, &Info);
        return false;
    }
    png_set_write_fn(Png, &Output, WriteData, Flush);
    png_set_compression_level(Png, 7);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_buffer_size(Png, 65535);
    png_set_IHDR(Png, Info, Width, Height, 8, Rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (Transparent != nullptr)
        png_set_tRNS(Png, Info, nullptr, 0, Transparent);
    png_write_info(Png, Info);
    // Bitmap rows hold blue, green, red and are swapped as they are written; RGBA rows are already
    // in the file's order.
    if (!Rgba)
        png_set_bgr(Png);
    // libpng transforms its own copy of each row, so the caller's pixels stay unchanged despite
    // the const_cast.
    png_write_image(Png, const_cast<png_bytepp>(Rows));
    png_write_end(Png, Info);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

} // namespace

std::string EncodePngZlib(const TBitmap& Bitmap, std::optional<TColor> Transparent) {
    if (Bitmap.PixelFormat() != pf24bit || Bitmap.Empty())
        throw EInvalidGraphicOperation("PNG: the picture must be a non-empty 24-bit bitmap");
    CheckFormatSize("PNG", Bitmap.Width(), Bitmap.Height(), MaxPngSide);
    std::vector<png_bytep> Rows(size_t(Bitmap.Height()));
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
        Rows[size_t(Y)] = const_cast<png_bytep>(Bitmap.ScanLine(Y));
    png_color_16 Key{};
    if (Transparent) {
        const TColor Rgb = ColorToRGB(*Transparent);
        Key.red = GetRValue(Rgb);
        Key.green = GetGValue(Rgb);
        Key.blue = GetBValue(Rgb);
    }
    TPngOutput Output;
    // Message stays empty when Encode fails without OnError, as when png_create_info_struct
    // returns null; the text then falls back to "out of memory".
    if (!Encode(Output, Rows.data(), uint32_t(Bitmap.Width()), uint32_t(Bitmap.Height()),
                Transparent ? &Key : nullptr, false))
        throw EInvalidGraphicOperation(std::string("PNG: ") +
                                       (Output.Message[0] ? Output.Message : "out of memory"));
    // A member is not moved implicitly on return, so without std::move the whole file would be
    // copied.
    return std::move(Output.Bytes);
}

std::string EncodePngZlib(const TRgbaImage& Image) {
    if (Image.Empty())
        throw EInvalidGraphicOperation("PNG: the picture is empty");
    CheckFormatSize("PNG", Image.Width, Image.Height, MaxPngSide);
    std::vector<png_bytep> Rows(size_t(Image.Height));
    for (int32_t Y = 0; Y < Image.Height; ++Y)
        Rows[size_t(Y)] = const_cast<png_bytep>(Image.Row(Y));
    TPngOutput Output;
    if (!Encode(Output, Rows.data(), uint32_t(Image.Width), uint32_t(Image.Height), nullptr, true))
        throw EInvalidGraphicOperation(std::string("PNG: ") +
                                       (Output.Message[0] ? Output.Message : "out of memory"));
    return std::move(Output.Bytes);
}
