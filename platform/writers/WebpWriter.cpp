// WebP through libwebp: lossless unless a quality is given, every pixel kept
// exactly (the colour under a transparent pixel included).
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/FormatLimits.h"
#include "platform/writers/ImageWriters.h"

#include <webp/encode.h>

#include <memory>

namespace {

// libwebp's memory writer, freed however the encoding ends.
struct TWebpMemory {
    WebPMemoryWriter Writer;
    TWebpMemory() { WebPMemoryWriterInit(&Writer); }
    ~TWebpMemory() { WebPMemoryWriterClear(&Writer); }
    TWebpMemory(const TWebpMemory&) = delete;
    TWebpMemory& operator=(const TWebpMemory&) = delete;
};

// Owns the pixel memory an import allocates inside Picture, releasing it on return and on a throw
// alike. Copying is barred because two copies would free the same memory.
struct TWebpPicture {
    WebPPicture Picture;
    TWebpPicture() {
        if (!WebPPictureInit(&Picture))
            throw EInvalidGraphicOperation("WebP: the library does not match its header");
    }
    ~TWebpPicture() { WebPPictureFree(&Picture); }
    TWebpPicture(const TWebpPicture&) = delete;
    TWebpPicture& operator=(const TWebpPicture&) = delete;
};

const char* WebpReason(WebPEncodingError Error) {
    switch (Error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
        return "the picture's size is not one WebP can hold";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        return "the picture is too large for a WebP file";
    // Takes the codes not listed above, an invalid configuration among them.
    default:
        return "the encoder failed";
    }
}

// Imports the pixels with Import and encodes them.
template <class TImport>
std::string Encode(int32_t Width, int32_t Height, std::optional<int> Quality, TImport&& Import) {
    CheckFormatSize("WebP", Width, Height, MaxWebpSide);
    WebPConfig Config;
    if (!WebPConfigInit(&Config))
        throw EInvalidGraphicOperation("WebP: the library does not match its header");
    // The value is not checked here: WebPEncode accepts 0 to 100, so a Quality of 120 ends in the
    // exception "WebP: the encoder failed".
    if (Quality) {
        Config.quality = float(*Quality);
    } else {
        Config.lossless = 1;
        Config.exact = 1;
        Config.quality = 75; // the effort: libwebp's default
    }
    TWebpPicture Picture;
    // Must be set before Import, which then stores the pixels as ARGB instead of converting them
    // to YUV; that conversion would lose colour detail a lossless file has to keep. Width and
    // height are also needed first, as the import sizes its memory from them.
    Picture.Picture.use_argb = 1;
    Picture.Picture.width = Width;
    Picture.Picture.height = Height;
    if (!Import(Picture.Picture))
        throw EInvalidGraphicOperation(std::string("WebP: ") +
                                       WebpReason(Picture.Picture.error_code));
    TWebpMemory Memory;
    // WebPMemoryWrite finds its buffer through custom_ptr, so the two are set together, and before
    // WebPEncode starts to produce output.
    Picture.Picture.writer = WebPMemoryWrite;
    Picture.Picture.custom_ptr = &Memory.Writer;
    if (!WebPEncode(&Config, &Picture.Picture))
        throw EInvalidGraphicOperation(std::string("WebP: ") +
                                       WebpReason(Picture.Picture.error_code));
    // Copies the bytes out before Memory's destructor frees them.
    return std::string(reinterpret_cast<const char*>(Memory.Writer.mem), Memory.Writer.size);
}

} // namespace

std::string EncodeWebp(const TBitmap& Bitmap, std::optional<int> Quality) {
    const TConstRasterView Rows = Bitmap.View();
    if (Bitmap.PixelFormat() != pf24bit)
        throw EInvalidGraphicOperation("WebP: only 24-bit pictures are written");
    // The import takes the distance between rows from Stride, so padding at a row's end is
    // skipped.
    return Encode(Rows.Width, Rows.Height, Quality, [&](WebPPicture& Picture) {
        return WebPPictureImportBGR(&Picture, Rows.Bits, int(Rows.Stride)) != 0;
    });
}

std::string EncodeWebp(const TRgbaImage& Image, std::optional<int> Quality) {
    return Encode(Image.Width, Image.Height, Quality, [&](WebPPicture& Picture) {
        // Rows have no padding, so the stride is just the pixels' bytes: a width of 10 gives 40.
        return WebPPictureImportRGBA(&Picture, Image.Pixels.data(), int(Image.Width) * 4) != 0;
    });
}
