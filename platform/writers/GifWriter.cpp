// GIF through giflib, written to memory, on the fixed 216-colour palette.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/pictures/FormatLimits.h"
#include "platform/writers/ImageWriters.h"

#include <gif_lib.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Encodes pictures as single-image GIFs, collecting giflib's output in a string. Both encoders
// hand WriteGif a callback that turns one row of pixels into palette indexes; WriteGif builds the
// palette and makes the giflib calls in the order the file needs. Colours go to a cube of six
// levels a channel, and the entry just after it is kept for transparent pixels. A closer object
// releases the giflib handle on success and on error alike.
constexpr int PaletteColors = 216;
constexpr int TransparentIndex = PaletteColors; // the extra entry after the cube

// Returning the full length tells giflib that everything was written. UserData is the string given
// to EGifOpen, which must outlive the handle.
int WriteData(GifFileType* Gif, const GifByteType* Data, int Length) {
    static_cast<std::string*>(Gif->UserData)
        ->append(reinterpret_cast<const char*>(Data), size_t(Length));
    return Length;
}

[[noreturn]] void Fail(int Error) {
    const char* Message = GifErrorString(Error);
    throw EInvalidGraphicOperation(std::string("GIF: ") + (Message ? Message : "unknown error"));
}

struct TMapDeleter {
    void operator()(ColorMapObject* Map) const { GifFreeMapObject(Map); }
};

// Closes the file once, whatever happens; giflib frees it even when closing fails.
struct TGifCloser {
    GifFileType* Gif;
    bool Closed = false;
    void Close() {
        // Set before the call, because Fail throws and the destructor would otherwise close a
        // handle already freed.
        Closed = true;
        int Error = 0;
        if (EGifCloseFile(Gif, &Error) == GIF_ERROR)
            Fail(Error);
    }
    ~TGifCloser() {
        if (!Closed) {
            // Reached while an exception is unwinding, so a second error is dropped rather than
            // thrown.
            int Error = 0;
            EGifCloseFile(Gif, &Error);
        }
    }
};

} // namespace

namespace {

// Writes a GIF89a on the 216-colour cube; Key, when given, is the colour of
// the transparent entry, and Index gives each row's palette indexes.
std::string WriteGif(int Width, int Height, std::optional<TColor> Key,
                     const std::function<void(int Y, GifPixelType* Line)>& Index) {
    CheckFormatSize("GIF", Width, Height, MaxGifSide);
    // giflib only makes maps whose size is a power of two, so the 216 colours are padded to 256.
    std::unique_ptr<ColorMapObject, TMapDeleter> Palette(GifMakeMapObject(256, nullptr));
    if (!Palette)
        throw EInvalidGraphicOperation("GIF: out of memory");
    for (int Entry = 0; Entry < 256; ++Entry) {
        GifColorType& Colour = Palette->Colors[Entry];
        Colour = GifColorType{0, 0, 0};
        if (Entry < PaletteColors) {
            // Undoes CubeIndex: entry 123 has levels 3, 2 and 3, giving the colour 153, 102, 153.
            Colour.Red = GifByteType(Entry / 36 * 51);
            Colour.Green = GifByteType(Entry / 6 % 6 * 51);
            Colour.Blue = GifByteType(Entry % 6 * 51);
        }
    }
    if (Key)
        Palette->Colors[TransparentIndex] =
            GifColorType{GetRValue(*Key), GetGValue(*Key), GetBValue(*Key)};

    std::string Bytes;
    int Error = 0;
    GifFileType* Gif = EGifOpen(&Bytes, WriteData, &Error);
    if (Gif == nullptr)
        Fail(Error);
    TGifCloser Closer{Gif};
    // Must precede the screen descriptor, since giflib writes the version along with it.
    EGifSetGifVersion(Gif, true);
    if (EGifPutScreenDesc(Gif, Width, Height, 8, 0, Palette.get()) == GIF_ERROR)
        Fail(Gif->Error);
    // A graphics control extension applies to the image after it, so it goes before the image
    // descriptor.
    if (Key) {
        const GifByteType Control[4] = {0x01, 0, 0, GifByteType(TransparentIndex)};
        if (EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, 4, Control) == GIF_ERROR)
            Fail(Gif->Error);
    }
    if (EGifPutImageDesc(Gif, 0, 0, Width, Height, false, nullptr) == GIF_ERROR)
        Fail(Gif->Error);
    std::vector<GifPixelType> Line(static_cast<size_t>(Width));
    for (int Y = 0; Y < Height; ++Y) {
        Index(Y, Line.data());
        if (EGifPutLine(Gif, Line.data(), Width) == GIF_ERROR)
            Fail(Gif->Error);
    }
    // Closing writes the file's trailer, so Bytes is complete only after this.
    Closer.Close();
    return Bytes;
}

// Channels of 0 to 255 give at most 215, so an opaque pixel never lands on the transparent entry.
// For example 255, 128, 0 has levels 5, 2, 0 and index 192.
GifPixelType CubeIndex(int Red, int Green, int Blue) {
    return GifPixelType(GifLevel(Red) * 36 + GifLevel(Green) * 6 + GifLevel(Blue));
}

} // namespace

std::string EncodeGif(const TBitmap& Bitmap, std::optional<TColor> Transparent) {
    if (Bitmap.PixelFormat() != pf24bit || Bitmap.Empty())
        throw EInvalidGraphicOperation("GIF: the picture must be a non-empty 24-bit bitmap");
    std::optional<TColor> Key;
    if (Transparent)
        Key = ColorToRGB(*Transparent);
    const int Width = Bitmap.Width();
    return WriteGif(Width, Bitmap.Height(), Key, [&](int Y, GifPixelType* Line) {
        const uint8_t* Pixel = Bitmap.ScanLine(Y);
        for (int X = 0; X < Width; ++X, Pixel += 3) {
            const int Blue = Pixel[0], Green = Pixel[1], Red = Pixel[2];
            // Compares the full colour before it is reduced, so a near match that shares the key's
            // cube level stays opaque.
            if (Key && RGB(uint8_t(Red), uint8_t(Green), uint8_t(Blue)) == *Key)
                Line[X] = TransparentIndex;
            else
                Line[X] = CubeIndex(Red, Green, Blue);
        }
    });
}

std::string EncodeGif(const TRgbaImage& Image) {
    if (Image.Empty())
        throw EInvalidGraphicOperation("GIF: the picture is empty");
    const int Width = Image.Width;
    // The key here only colours the transparent entry black; alpha alone decides which pixels use
    // it, so opaque black remains cube entry 0.
    return WriteGif(Width, Image.Height, TColor(0), [&](int Y, GifPixelType* Line) {
        const uint8_t* Pixel = Image.Row(Y);
        for (int X = 0; X < Width; ++X, Pixel += 4)
            Line[X] = Pixel[3] < 128 ? GifPixelType(TransparentIndex)
                                     : CubeIndex(Pixel[0], Pixel[1], Pixel[2]);
    });
}
