/*
 * Decodes a whole picture from memory, discards the pixels and keeps only the library's error
 * text. Each library pulls its input through a read callback that advances a position in the byte
 * array. The PNG side leaves on an error by a long jump, the GIF side by return codes.
 */
#include "platform/pictures/DecoderReason.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct TPngInput {
    const QByteArray& Bytes;
    qsizetype At = 0;
    QString Reason;
};

void ReadPngData(png_structp Png, png_bytep Data, png_size_t Length) {
    auto* Input = static_cast<TPngInput*>(png_get_io_ptr(Png));
    if (qsizetype(Length) > Input->Bytes.size() - Input->At)
        png_error(Png, "the file ends too early");
    std::memcpy(Data, Input->Bytes.constData() + Input->At, Length);
    Input->At += qsizetype(Length);
}

void OnPngError(png_structp Png, png_const_charp Message) {
    static_cast<TPngInput*>(png_get_error_ptr(Png))->Reason = QString::fromUtf8(Message);
    // libpng requires that an error handler never return; the reason is stored first, for the
    // caller to read after the jump.
    png_longjmp(Png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool DecodePng(TPngInput& Input) {
    png_structp Png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &Input, OnPngError, OnPngWarning);
    if (Png == nullptr)
        return false;
    png_infop Info = png_create_info_struct(Png);
    std::vector<png_byte> Row;
    // A jump from OnPngError lands here with a nonzero value. Row is declared earlier, so the jump
    // does not skip its destructor.
    if (Info == nullptr || setjmp(png_jmpbuf(Png))) {
        png_destroy_read_struct(&Png, &Info, nullptr);
        return false;
    }
    png_set_read_fn(Png, &Input, ReadPngData);
    png_read_info(Png, Info);
    const int Passes = png_set_interlace_handling(Png);
    png_read_update_info(Png, Info);
    Row.resize(png_get_rowbytes(Png, Info));
    // Interlaced images take several passes over all rows, others one; every pass reuses the same
    // row buffer.
    for (int Pass = 0; Pass < Passes; ++Pass)
        for (png_uint_32 Y = 0; Y < png_get_image_height(Png, Info); ++Y)
            png_read_row(Png, Row.data(), nullptr);
    png_read_end(Png, nullptr);
    png_destroy_read_struct(&Png, &Info, nullptr);
    return true;
}

struct TGifInput {
    const QByteArray& Bytes;
    qsizetype At = 0;
};

int ReadGifData(GifFileType* Gif, GifByteType* Data, int Length) {
    auto* Input = static_cast<TGifInput*>(Gif->UserData);
    // Near the end this gives fewer bytes than asked, 0 once all are read, which giflib treats as
    // a failed read.
    const int Count = int(std::min<qsizetype>(Length, Input->Bytes.size() - Input->At));
    std::memcpy(Data, Input->Bytes.constData() + Input->At, size_t(Count));
    Input->At += Count;
    return Count;
}

} // namespace

QString PngDecodeProblem(const QByteArray& Bytes) {
    TPngInput Input{Bytes, 0, {}};
    if (DecodePng(Input))
        return {};
    return Input.Reason.isEmpty() ? QStringLiteral("the PNG data cannot be decoded") : Input.Reason;
}

QString GifDecodeProblem(const QByteArray& Bytes) {
    TGifInput Input{Bytes, 0};
    int Error = 0;
    GifFileType* Gif = DGifOpen(&Input, ReadGifData, &Error);
    if (Gif == nullptr)
        return QString::fromUtf8(GifErrorString(Error));
    const bool Decoded = DGifSlurp(Gif) == GIF_OK;
    // Closing frees Gif, so its error code is copied first.
    const int SlurpError = Gif->Error;
    DGifCloseFile(Gif, &Error);
    return Decoded ? QString() : QString::fromUtf8(GifErrorString(SlurpError));
}
