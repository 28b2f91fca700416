// TBitmap: an 8-, 24- or 32-bit raster with row access and a canvas.
//   pf8bit  - one grey byte per pixel (value = grey level)
//   pf24bit - blue, green, red
//   pf32bit - blue, green, red, unused
// Row 0 is the top row; rows are padded to a multiple of 4 bytes.
#pragma once

#include "platform/Graphic.h"
#include "platform/RasterView.h"

#include <cstdint>
#include <memory>

class TCanvas;

enum TPixelFormat : uint8_t { pf8bit, pf24bit, pf32bit };

int32_t BytesPerPixel(TPixelFormat Format);

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);

    bool Empty() const override { return FWidth == 0 || FHeight == 0; }
    int32_t Width() const override { return FWidth; }
    int32_t Height() const override { return FHeight; }
    void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
    void SetHeight(int32_t Value) { SetSize(FWidth, Value); }
    // Keeps the pixels that remain inside; new pixels are black (zero).
    void SetSize(int32_t Width, int32_t Height);

    // Bytes from one row to the next.
    int32_t RowBytes() const;
    // Raises EInvalidGraphicOperation for a row outside the bitmap.
    uint8_t* ScanLine(int32_t Row);
    const uint8_t* ScanLine(int32_t Row) const;
    TRasterView View();
    TConstRasterView View() const;

    TCanvas& Canvas() { return *FCanvas; }
    const TCanvas& Canvas() const { return *FCanvas; }

    std::unique_ptr<TGraphic> Clone() const override;
    void Assign(const TPersistent* Source) override;
    // Takes Source's pixels without copying them: whichever of the two is
    // written first copies them then.
    void AssignShared(const TBitmap& Source);
    const char* ClassName() const override { return "TBitmap"; }

private:
    void Reallocate(int32_t Width, int32_t Height, TPixelFormat Format);

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TPixelFormat FPixelFormat = pf24bit;
    std::unique_ptr<TCanvas> FCanvas;
};
