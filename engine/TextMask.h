// TTextMask: one coverage byte per output pixel (0 none, 255 full), rendered by
// drawing the text white on black at Scale times its size and reducing every
// Scale x Scale block, in bands of rows when the whole work raster would pass
// its budget. Rows are stored bottom-up; the filters reshape them.
#pragma once

#include "engine/Quality.h"
#include "platform/RasterView.h"
#include "platform/Types.h"
#include "platform/files/Persistent.h"
#include "platform/text/TextBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class TBitmap;
class TCanvas;
class TTextDrawer;

class TTextMask : public TPersistent {
public:
    // The pixel budget of one render: the coverage mask, which the blender's
    // bitmaps follow at three bytes a pixel, and the band of the supersampled
    // work raster (one byte a pixel) drawn at a time. A work raster within the
    // band is drawn whole; a larger one band by band, each band drawing the
    // text again shifted up by whole rows. A mask past its budget, or one mask
    // row's work rows past the band's, raises ETextTooLarge.
    static constexpr int64_t MaxWorkPixels = int64_t(1) << 27;
    static constexpr int64_t MaxMaskPixels = int64_t(1) << 25;
    // The work rows a band draws beyond its own on either side.
    static constexpr int32_t BandMargin = 64;

    explicit TTextMask(TTextDrawer* Owner);
    ~TTextMask() override;

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextMask"; }

    TAAQuality Quality() const { return FQuality; }
    void SetQuality(TAAQuality Value);
    int32_t Scale() const { return FScale; }

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    int32_t RowStride() const { return FRowStride; }
    int32_t RasterStride() const { return FRasterStride; }
    TTextDrawer* Owner() const { return FOwner; }

    // How a text of several lines, or with letter spacing or an arc, is laid
    // out; one plain line is drawn as the canvas's TextOut draws it.
    const TBlockLayout& Layout() const { return FLayout; }
    void SetLayout(const TBlockLayout& Value) { FLayout = Value; }

    // The size the text needs in the owner canvas's font (italic widened,
    // rotated by the font's escapement); (0, 0) without an owner canvas.
    TSize MeasureText(const UnicodeString& Text);
    // The same, and for a rotated font where the text's reference point goes.
    void MeasureRotated(const UnicodeString& Text, TPoint& Origin, TSize& Size);

    void Render(const UnicodeString& Text);
    void RenderAt(const UnicodeString& Text, TSize Size, TPoint Origin);
    // Only Part (in the coordinates of the mask Render gives, cut to it) of
    // that mask, with the same pixels; the mask takes Part's size. The work
    // raster reaches BandMargin beyond the part, as a band's does. A text
    // too large to render whole is refused as Render refuses it.
    void RenderPart(const UnicodeString& Text, const TRect& Part);

    // Row 0 is the top row. Raises EInvalidLine outside 0 .. Height - 1.
    uint8_t* ScanLine(int32_t Row);
    const uint8_t* ScanLine(int32_t Row) const;
    // The same row of another buffer of this mask's geometry; no range test.
    uint8_t* ScanLineOf(int32_t Row, uint8_t* Data) const;
    const uint8_t* ScanLineOf(int32_t Row, const uint8_t* Data) const;

    // Filters: they reshape the coverage in place, never the size.
    // Each interior pixel becomes the strength of the local change of
    // coverage, measured across Reach pixels: 1 at the designed size, more
    // for a picture drawn that many times larger.
    void Outline(int32_t Reach = 1);
    // Each pixel moves towards the mean of its clamped 5 x 5 neighbourhood.
    void Blur(uint8_t Strength);
    // The blur of a picture drawn larger: the 5 x 5 mean taken Passes times
    // (a reach that grows with the square root of Passes), then mixed in by
    // the same share. One pass is Blur(Strength).
    void Blur(uint8_t Strength, int32_t Passes);
    // Each pixel takes the value of a randomly displaced one; EInvalidLine on
    // a mask without rows.
    void Spray(int32_t Range);
    void HorzMirror();
    void VertMirror();

    // Rows from the top, for pixel loops.
    TRasterView View();
    TConstRasterView View() const;
    const uint8_t* Buffer() const { return FBuffer.get(); }
    size_t BufferSize() const { return size_t(FHeight) * size_t(FRowStride); }

    // Gives the mask a new size; the coverage bytes are then undefined.
    void SetSize(int32_t Width, int32_t Height);

    // The work pixels drawn at a time (MaxWorkPixels unless set smaller),
    // so that banded drawing can be compared with whole drawing on small texts.
    int64_t MaxBandPixels() const { return FMaxBandPixels; }
    void SetMaxBandPixels(int64_t Value) {
        FMaxBandPixels = std::clamp<int64_t>(Value, 1, MaxWorkPixels);
    }

private:
    TCanvas* OwnerCanvas() const;
    void RenderRegion(const UnicodeString& Text, TSize Size, TPoint Origin,
                      const std::optional<TRect>& Part);
    // A copy of the coverage bytes, for filters that read neighbours.
    std::unique_ptr<uint8_t[]> CopyBuffer() const;
    TBitmap& CreateWorkBitmap();
    void FreeWorkBitmap();

    TAAQuality FQuality = aqNormal;
    TBlockLayout FLayout;
    std::unique_ptr<uint8_t[]> FBuffer;
    size_t FCapacity = 0;
    int32_t FHeight = 0;
    int32_t FWidth = 0;
    int32_t FRasterStride = 0;
    int32_t FRowStride = 0;
    int32_t FScale = ScaleOf(aqNormal);
    int64_t FMaxBandPixels = MaxWorkPixels;
    TTextDrawer* FOwner;
    std::unique_ptr<TBitmap> FWorkBitmap;
};
