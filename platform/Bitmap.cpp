/*
 * Holds pixels in a QImage that the canvas also draws on. Size and format changes meet in
 * Reallocate, which builds a zeroed image, copies over what still fits and only then replaces the
 * old one. Images of a megabyte or more are mapped directly and counted against TBitmapBudget
 * until their last sharer is gone. The canvas keeps a pointer to the QImage object itself, so new
 * pixels have to be assigned into *FImage; replacing the object would leave the canvas pointing at
 * the old one.
 */
#include "platform/Bitmap.h"

#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/pictures/BitmapBudget.h"
#include "platform/pictures/PixelBudget.h"

#include <QImage>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// How pixel formats map to Qt images.
static QImage::Format ToQImageFormat(TPixelFormat Format) {
    switch (Format) {
    case pf8bit:
        return QImage::Format_Grayscale8;
    case pf24bit:
        return QImage::Format_BGR888;
    case pf32bit:
        return QImage::Format_RGB32;
    }
    // Reached only by a value outside the enum; BytesPerPixel falls back to 3 likewise, so row
    // length and image format still agree.
    return QImage::Format_BGR888;
}

int32_t BytesPerPixel(TPixelFormat Format) {
    switch (Format) {
    case pf8bit:
        return 1;
    case pf24bit:
        return 3;
    case pf32bit:
        return 4;
    }
    return 3;
}

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>(FImage.get())) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == FPixelFormat)
        return;
    // Existing pixels are converted to the new format; an empty bitmap just records it.
    Reallocate(FWidth, FHeight, Value);
}

void TBitmap::SetSize(int32_t Width, int32_t Height) {
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    if (Width == FWidth && Height == FHeight)
        return;
    // One zero side leaves the image null but the other side is remembered, so SetWidth(10)
    // followed by SetHeight(20) on a new bitmap allocates once, at 10 x 20.
    Reallocate(Width, Height, FPixelFormat);
}

namespace {

// Pixels of large bitmaps come straight from the kernel, zeroed, and in huge
// pages where it offers them: the engine's work rasters are touched once,
// and faulting them in four kilobytes at a time cost more than drawing them.
constexpr size_t LargeBytes = size_t(1) << 20;
constexpr size_t HugePage = size_t(2) << 20;

// Base is the address mmap returned, not the aligned start of the pixels, and Length includes the
// alignment slack; munmap needs exactly these two.
struct TMappedPixels {
    void* Base;
    size_t Length;
};

// Qt calls this when the last QImage sharing the pixels lets go of them. The budget is given back
// after the unmapping, so the room it reports is really free.
void ReleaseMapped(void* Info) {
    auto* Mapped = static_cast<TMappedPixels*>(Info);
    munmap(Mapped->Base, Mapped->Length);
    TBitmapBudget::Release(int64_t(Mapped->Length));
    delete Mapped;
}

// Expects positive sides and returns a null image when memory runs out, which Reallocate turns
// into an exception. Rows are rounded up to 4 bytes: 5 pixels of 24 bits take 15 bytes and become
// 16.
QImage ZeroedImage(int32_t Width, int32_t Height, TPixelFormat Format) {
    const qsizetype RowBytes = (qsizetype(Width) * BytesPerPixel(Format) + 3) / 4 * 4;
    const size_t Bytes = size_t(RowBytes) * size_t(Height);
    const QImage::Format QtFormat = ToQImageFormat(Format);
    if (Bytes >= LargeBytes) {
        // The extra huge page leaves room to move the start up to a 2 MB boundary: a base at 3 MB
        // gives pixels at 4 MB, with 1 MB of slack still behind them.
        const size_t Length = Bytes + HugePage;
        // A batch's jobs share one budget of large bitmaps; this may wait for room.
        TBitmapBudget::Reserve(int64_t(Length));
        void* Base =
            mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Base == MAP_FAILED) {
            // No image exists that could call ReleaseMapped later, so the reservation is returned
            // here.
            TBitmapBudget::Release(int64_t(Length));
            return QImage();
        }
        const auto Address = reinterpret_cast<uintptr_t>(Base);
        auto* Pixels = reinterpret_cast<uchar*>((Address + HugePage - 1) & ~(HugePage - 1));
        // Only advice: if the kernel declines, the mapping works with ordinary pages, so the
        // result is not checked.
        madvise(Pixels, Bytes, MADV_HUGEPAGE);
        auto* Mapped = new TMappedPixels{Base, Length};
        return QImage(Pixels, Width, Height, RowBytes, QtFormat, ReleaseMapped, Mapped);
    }
    // calloc leaves fresh pages to the kernel too, which zeroes them when touched.
    void* Pixels = std::calloc(Bytes, 1);
    if (Pixels == nullptr)
        return QImage();
    return QImage(static_cast<uchar*>(Pixels), Width, Height, RowBytes, QtFormat, std::free,
                  Pixels);
}

} // namespace

// Anything thrown here comes before the members change, so a failed resize leaves the old bitmap
// intact. Old and new pixels exist side by side until the assignment.
void TBitmap::Reallocate(int32_t Width, int32_t Height, TPixelFormat Format) {
    QImage Image;
    if (Width > 0 && Height > 0) {
        CheckPixelBudget(Width, Height, "A bitmap", MaxBitmapPixels);
        Image = ZeroedImage(Width, Height, Format);
        if (Image.isNull())
            throw EOutOfResources(
                "Out of system resources: cannot create a bitmap of " + std::to_string(Width) +
                " x " + std::to_string(Height) + " pixels (" +
                MegabytesText(int64_t(Width) * Height * BytesPerPixel(Format)) + ")");
        if (!FImage->isNull()) {
            // Both images need the same bytes per pixel for the row copies below; with equal
            // formats this merely shares the old pixels.
            const QImage Old = FImage->format() == Image.format()
                                   ? *FImage
                                   : FImage->convertToFormat(Image.format());
            const int Rows = std::min(Height, Old.height());
            // Row padding is left out, and pixels beyond the old size keep their zeros. Narrowing
            // 24-bit rows from 10 to 6 pixels copies 18 bytes of each.
            const qsizetype Bytes = qsizetype(std::min(Width, Old.width())) * BytesPerPixel(Format);
            for (int Y = 0; Y < Rows; ++Y)
                std::memcpy(Image.scanLine(Y), Old.constScanLine(Y), size_t(Bytes));
        }
    }
    *FImage = std::move(Image);
    FWidth = Width;
    FHeight = Height;
    FPixelFormat = Format;
    Changed();
}

int32_t TBitmap::RowBytes() const {
    return FImage->isNull() ? 0 : int32_t(FImage->bytesPerLine());
}

uint8_t* TBitmap::ScanLine(int32_t Row) {
    // The null test matters as well: a bitmap 0 wide and 5 high passes the row check but has no
    // pixels.
    if (Row < 0 || Row >= FHeight || FImage->isNull())
        throw EInvalidGraphicOperation("Scan line index out of range");
    // Non-const access first separates pixels shared through AssignShared; the const overload
    // reads them without copying.
    return FImage->scanLine(Row);
}

const uint8_t* TBitmap::ScanLine(int32_t Row) const {
    if (Row < 0 || Row >= FHeight || FImage->isNull())
        throw EInvalidGraphicOperation("Scan line index out of range");
    return FImage->constScanLine(Row);
}

TRasterView TBitmap::View() {
    if (FImage->isNull())
        return TRasterView{nullptr, FWidth, FHeight, 0};
    return TRasterView{FImage->bits(), FWidth, FHeight, FImage->bytesPerLine()};
}

TConstRasterView TBitmap::View() const {
    if (FImage->isNull())
        return TConstRasterView{nullptr, FWidth, FHeight, 0};
    return TConstRasterView{FImage->constBits(), FWidth, FHeight, FImage->bytesPerLine()};
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto Copy = std::make_unique<TBitmap>();
    // Assign copies the pixels deeply, so the clone shares nothing with this bitmap.
    Copy->Assign(this);
    return Copy;
}

void TBitmap::AssignShared(const TBitmap& Source) {
    if (&Source == this)
        return;
    *FImage = Source.Image();
    FWidth = Source.FWidth;
    FHeight = Source.FHeight;
    FPixelFormat = Source.FPixelFormat;
    Changed();
}

// Another bitmap brings its pixel format along; any other graphic is drawn into the format this
// bitmap already has. A null source matches neither cast and goes to the base class.
void TBitmap::Assign(const TPersistent* Source) {
    if (const auto* Bitmap = dynamic_cast<const TBitmap*>(Source)) {
        if (Bitmap == this)
            return;
        *FImage = Bitmap->Image().copy();
        FWidth = Bitmap->FWidth;
        FHeight = Bitmap->FHeight;
        FPixelFormat = Bitmap->FPixelFormat;
        Changed();
        return;
    }
    if (const auto* Graphic = dynamic_cast<const TGraphic*>(Source)) {
        // Another kind of picture: take its pixels, flattened onto white.
        QImage Image(Graphic->Width(), Graphic->Height(), ToQImageFormat(FPixelFormat));
        // All bytes 0xFF mean white in each of the three formats.
        if (!Image.isNull())
            std::memset(Image.bits(), 0xFF, size_t(Image.sizeInBytes()));
        FWidth = Graphic->Width();
        FHeight = Graphic->Height();
        *FImage = std::move(Image);
        // The canvas paints through *FImage, so the white image has to be in place before this
        // call.
        Canvas().Draw(0, 0, *Graphic);
        Changed();
        return;
    }
    TGraphic::Assign(Source);
}
