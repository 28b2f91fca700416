// JPEG through libjpeg-turbo, written to memory. libjpeg's own error handler
// ends the process, so errors jump back here instead.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/FormatLimits.h"
#include "platform/writers/ImageWriters.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

// Turns a 24-bit bitmap into JPEG bytes held in a string. EncodeJpeg checks the format and size,
// gathers a pointer to each row and hands them to Encode, which takes libjpeg through its fixed
// order of calls. On an error, OnError stores the text in the shared TJpegErrors and jumps to the
// setjmp in Encode, which returns false so that EncodeJpeg can throw with that text. Manager has
// to stay the first member: OnError casts libjpeg's pointer to it into a pointer to the whole
// struct.
struct TJpegErrors {
    jpeg_error_mgr Manager;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr Info) {
    auto* Errors = reinterpret_cast<TJpegErrors*>(Info->err);
    Info->err->format_message(Info, Errors->Message);
    longjmp(Errors->Jump, 1);
}

// Kept free of objects with destructors: libjpeg leaves it by longjmp.
bool Encode(TJpegErrors& Errors, const uint8_t* const* Rows, uint32_t Width, uint32_t Height,
            unsigned char** Buffer, unsigned long* Size) {
    jpeg_compress_struct Info;
    Info.err = jpeg_std_error(&Errors.Manager);
    Errors.Manager.error_exit = OnError;
    if (setjmp(Errors.Jump)) {
        jpeg_destroy_compress(&Info);
        return false;
    }
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, Buffer, Size);
    Info.image_width = Width;
    Info.image_height = Height;
    Info.input_components = 3;
    Info.in_color_space = JCS_EXT_BGR;
    // Reads in_color_space to choose the file's settings, so the input fields come before it and
    // the quality, which replaces its default tables, after it.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 100, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Row = const_cast<JSAMPROW>(Rows[Info.next_scanline]);
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    return true;
}

} // namespace

std::string EncodeJpeg(const TBitmap& Bitmap) {
    if (Bitmap.PixelFormat() != pf24bit || Bitmap.Empty())
        throw EInvalidGraphicOperation("JPEG: the picture must be a non-empty 24-bit bitmap");
    CheckFormatSize("JPEG", Bitmap.Width(), Bitmap.Height(), MaxJpegSide);
    std::vector<const uint8_t*> Rows(size_t(Bitmap.Height()));
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
        Rows[size_t(Y)] = Bitmap.ScanLine(Y);
    TJpegErrors Errors{};
    // Null makes jpeg_mem_dest allocate the output itself with malloc, hence free rather than
    // delete below.
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    const bool Done = Encode(Errors, Rows.data(), uint32_t(Bitmap.Width()),
                             uint32_t(Bitmap.Height()), &Buffer, &Size);
    std::string Bytes;
    if (Done)
        Bytes.assign(reinterpret_cast<const char*>(Buffer), Size);
    std::free(Buffer);
    if (!Done)
        throw EInvalidGraphicOperation(std::string("JPEG: ") + Errors.Message);
    return Bytes;
}
