#include "engine/TextMask.h"

#include "engine/EngineErrors.h"
#include "engine/MaskReduction.h"
#include "engine/TextDrawer.h"
#include "engine/TextGeometry.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>
#include <numbers>
#include <utility>

namespace {

// The owner canvas's font at Scale times its size; at the best quality the
// font smooths its own edges on the grey raster.
TLogFont ScaledFont(const TCanvas& Canvas, int32_t Scale, TAAQuality Quality) {
    TLogFont Font = Canvas.Font().LogFont();
    Font.Height *= Scale;
    Font.Width *= Scale;
    if (Quality == aqBest)
        Font.Quality = ANTIALIASED_QUALITY;
    return Font;
}

double EscapementAngle(const TLogFont& Font) {
    return Font.Escapement * std::numbers::pi / 1800.0;
}

} // namespace

TTextMask::TTextMask(TTextDrawer* Owner) : FOwner(Owner) {}

TTextMask::~TTextMask() {
    FreeWorkBitmap();
}

void TTextMask::SetQuality(TAAQuality Value) {
    FQuality = Value;
    FScale = ScaleOf(Value);
}

TCanvas* TTextMask::OwnerCanvas() const {
    return FOwner != nullptr ? FOwner->Canvas() : nullptr;
}

void TTextMask::SetSize(int32_t Width, int32_t Height) {
    if (Width < 0)
        Width = 0;
    if (Height < 0)
        Height = 0;
    const int32_t Stride = AlignedStride(Width);
    const size_t Bytes = size_t(Stride) * size_t(Height);
    if (Bytes > FCapacity) {
        FBuffer = std::make_unique_for_overwrite<uint8_t[]>(Bytes);
        FCapacity = Bytes;
    }
    FWidth = Width;
    FHeight = Height;
    FRowStride = Stride;
}

void TTextMask::MeasureRotated(const UnicodeString& Text, TPoint& Origin, TSize& Size) {
    Size = TSize{0, 0};
    const TCanvas* Canvas = OwnerCanvas();
    if (Canvas == nullptr)
        return;
    const TLogFont Font = ScaledFont(*Canvas, FScale, FQuality);
    const double Angle = EscapementAngle(Canvas->Font().LogFont());

    const bool Plain = IsPlainLine(Text, FLayout);
    // An arc sure to pass the mask's budget is not laid out glyph by glyph.
    const TSize Extent =
        Plain ? TextExtentOf(Font, Text)
              : TextBlockExtentOf(Font, Text, FLayout, MaxMaskPixels * FScale * FScale);
    // Too large to measure stays that, not a size a message would show.
    if (Extent.cx >= TextTooWide || Extent.cy >= TextTooWide) {
        Size = TSize{TextTooWide, TextTooWide};
        return;
    }
    Size = ScaleDownExtent(Extent, FScale);
    if (Canvas->Font().Style().Contains(fsItalic))
        Size.cx = WidenItalic(Size.cx, Plain ? Text.size() : LongestLineLength(Text));
    if (Angle != 0) {
        const TRotatedBox Box = RotatedBounds(Size, Angle);
        Size = Box.Size;
        Origin = Box.Origin;
    }
}

TSize TTextMask::MeasureText(const UnicodeString& Text) {
    TPoint Origin;
    TSize Size;
    MeasureRotated(Text, Origin, Size);
    return Size;
}

void TTextMask::Render(const UnicodeString& Text) {
    RenderAt(Text, MeasureText(Text), TPoint{0, 0});
}

TBitmap& TTextMask::CreateWorkBitmap() {
    if (!FWorkBitmap) {
        auto Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetPixelFormat(pf8bit);
        Bitmap->Canvas().Brush().SetColor(clBlack);
        Bitmap->Canvas().Brush().SetStyle(bsSolid);
        FWorkBitmap = std::move(Bitmap);
    }
    return *FWorkBitmap;
}

void TTextMask::FreeWorkBitmap() {
    FWorkBitmap.reset();
}

void TTextMask::RenderAt(const UnicodeString& Text, TSize Size, TPoint Origin) {
    RenderRegion(Text, Size, Origin, std::nullopt);
}

void TTextMask::RenderPart(const UnicodeString& Text, const TRect& Part) {
    RenderRegion(Text, MeasureText(Text), TPoint{0, 0}, Part);
}

void TTextMask::RenderRegion(const UnicodeString& Text, TSize Size, TPoint Origin,
                             const std::optional<TRect>& Wanted) {
    TCanvas* Canvas = OwnerCanvas();
    if (Canvas == nullptr)
        return;
    const int32_t Width = Size.cx > 0 ? Size.cx : 0;
    const int32_t Height = Size.cy > 0 ? Size.cy : 0;
    if (int64_t(Width) * Height > MaxMaskPixels)
        throw ETextTooLarge();
    // A part is refused as the whole text would be, so that what fails
    // does not depend on how much of it is shown.
    const int64_t WorkWidth = int64_t(Width) * FScale;
    const int64_t WorkHeight = int64_t(Height) * FScale;
    if (Wanted && WorkWidth * WorkHeight > FMaxBandPixels &&
        (FMaxBandPixels / WorkWidth - 2 * BandMargin) / FScale < 1)
        throw ETextTooLarge();
    TRect Part = Rect(0, 0, Width, Height);
    if (Wanted)
        Part = Rect(std::clamp(Wanted->Left, 0, Width), std::clamp(Wanted->Top, 0, Height),
                    std::clamp(Wanted->Right, 0, Width), std::clamp(Wanted->Bottom, 0, Height));
    if (Part.IsEmpty())
        Part = Rect(0, 0, 0, 0);
    const bool Whole = Part == Rect(0, 0, Width, Height);

    // The work raster's columns: the whole raster's, or the part's reaching
    // BandMargin beyond it on either side, except where the whole raster ends.
    const int64_t FirstColumn =
        Whole ? 0 : std::max<int64_t>(int64_t(Part.Left) * FScale - BandMargin, 0);
    const int64_t EndColumn =
        Whole ? WorkWidth : std::min<int64_t>(int64_t(Part.Right) * FScale + BandMargin, WorkWidth);
    const int64_t RasterWidth = EndColumn - FirstColumn;
    // A work raster within the band's pixels is drawn whole, as it always
    // was; a larger one a band of mask rows at a time, each band's raster
    // reaching BandMargin rows beyond its own on either side.
    const int64_t FirstRow =
        Whole ? 0 : std::max<int64_t>(int64_t(Part.Top) * FScale - BandMargin, 0);
    const int64_t EndRow =
        Whole ? WorkHeight
              : std::min<int64_t>(int64_t(Part.Bottom) * FScale + BandMargin, WorkHeight);
    int32_t BandRows = Part.Height();
    int32_t RasterRows = int32_t(EndRow - FirstRow);
    if (RasterWidth * (EndRow - FirstRow) > FMaxBandPixels) {
        const int64_t Fitting = (FMaxBandPixels / RasterWidth - 2 * BandMargin) / FScale;
        if (Fitting < 1)
            throw ETextTooLarge();
        BandRows = int32_t(Fitting);
        RasterRows = BandRows * FScale + 2 * BandMargin;
    }
    const bool Banded = BandRows < Part.Height();

    // A new bitmap comes zeroed, which is black: only one left by an
    // interrupted render, or by the band before, needs clearing, and the
    // pages the text does not reach are then never written.
    bool Cleared = !FWorkBitmap;
    TBitmap& Work = CreateWorkBitmap();
    if (Banded || !Whole) {
        // Exactly the band's size, so that its edges are where they are meant to be.
        if (Work.Width() != RasterWidth || Work.Height() != RasterRows)
            Work.SetSize(int32_t(RasterWidth), RasterRows);
    } else if (Work.Width() < WorkWidth || Work.Height() < WorkHeight) {
        // Grown, never shrunk, so a bitmap left by an interrupted render serves again.
        Work.SetSize(std::max(Work.Width(), int32_t(WorkWidth)),
                     std::max(Work.Height(), int32_t(WorkHeight)));
    }

    const TLogFont Font = ScaledFont(*Canvas, FScale, FQuality);
    const double Angle = EscapementAngle(Canvas->Font().LogFont());
    TCanvas& WorkCanvas = Work.Canvas();
    WorkCanvas.Font().SetLogFont(Font);
    WorkCanvas.Font().SetColor(clWhite);

    int32_t X = Origin.X * FScale;
    int32_t Y = Origin.Y * FScale;
    if (Angle != 0) {
        TPoint Rotated;
        TSize Ignored;
        MeasureRotated(Text, Rotated, Ignored);
        X += Rotated.X * FScale;
        Y += Rotated.Y * FScale;
    }
    X -= int32_t(FirstColumn);
    const bool Plain = IsPlainLine(Text, FLayout);

    // Size and buffer change together, so the mask never describes more rows
    // than its buffer holds.
    SetSize(Part.Width(), Part.Height());
    FRasterStride = AlignedStride(Work.Width());
    const TRasterView Into = View();
    const TConstRasterView Raster = std::as_const(Work).View();
    const int64_t Skipped = int64_t(Part.Left) * FScale - FirstColumn;
    for (int32_t Top = Part.Top; Top < Part.Bottom; Top += BandRows) {
        if (!Cleared) {
            WorkCanvas.Brush().SetStyle(bsSolid);
            WorkCanvas.FillRect(Rect(0, 0, Work.Width(), Work.Height()));
        }
        Cleared = false;
        // The raster is black all over: the text's own box needs no filling.
        WorkCanvas.Brush().SetStyle(bsClear);
        // Qt's rasterisers treat an edge that cuts a shape in their own way:
        // the band's raster starts a margin above its rows and ends a margin
        // below, except at the picture's first and last rows, where it ends
        // where the whole raster ends.
        const int32_t First = Banded
                                  ? int32_t(std::clamp<int64_t>(int64_t(Top) * FScale - BandMargin,
                                                                0, WorkHeight - Raster.Height))
                                  : int32_t(FirstRow);
        if (Plain)
            WorkCanvas.TextOut(X, Y - First, Text);
        else
            WorkCanvas.TextBlockOut(X, Y - First, Text, FLayout);
        const int32_t Rows = std::min(BandRows, Part.Bottom - Top);
        ReduceRaster(
            TConstRasterView{Raster.Bits + (Top * FScale - First) * Raster.Stride + Skipped,
                             Raster.Width - int32_t(Skipped),
                             Raster.Height - (Top * FScale - First), Raster.Stride},
            TRasterView{Into.Bits + (Top - Part.Top) * Into.Stride, Part.Width(), Rows,
                        Into.Stride},
            FQuality);
    }
    FreeWorkBitmap();
}

uint8_t* TTextMask::ScanLine(int32_t Row) {
    return const_cast<uint8_t*>(std::as_const(*this).ScanLine(Row));
}

const uint8_t* TTextMask::ScanLine(int32_t Row) const {
    if (Row < 0 || Row > FHeight - 1)
        throw EInvalidLine();
    return FBuffer.get() + size_t(FHeight - 1 - Row) * size_t(FRowStride);
}

uint8_t* TTextMask::ScanLineOf(int32_t Row, uint8_t* Data) const {
    return const_cast<uint8_t*>(ScanLineOf(Row, static_cast<const uint8_t*>(Data)));
}

const uint8_t* TTextMask::ScanLineOf(int32_t Row, const uint8_t* Data) const {
    return Data + ptrdiff_t(FHeight - 1 - Row) * FRowStride;
}

TRasterView TTextMask::View() {
    if (FHeight == 0 || FWidth == 0)
        return TRasterView{nullptr, FWidth, FHeight, 0};
    return TRasterView{FBuffer.get() + size_t(FHeight - 1) * size_t(FRowStride), FWidth, FHeight,
                       -ptrdiff_t(FRowStride)};
}

TConstRasterView TTextMask::View() const {
    if (FHeight == 0 || FWidth == 0)
        return TConstRasterView{nullptr, FWidth, FHeight, 0};
    return TConstRasterView{FBuffer.get() + size_t(FHeight - 1) * size_t(FRowStride), FWidth,
                            FHeight, -ptrdiff_t(FRowStride)};
}

void TTextMask::Assign(const TPersistent* Source) {
    if (const auto* Mask = dynamic_cast<const TTextMask*>(Source)) {
        if (Mask == this)
            return;
        SetSize(Mask->FWidth, Mask->FHeight);
        SetQuality(Mask->FQuality);
        FLayout = Mask->FLayout;
        FRasterStride = Mask->FRasterStride;
        if (Mask->BufferSize() > 0)
            std::memcpy(FBuffer.get(), Mask->FBuffer.get(), Mask->BufferSize());
        return;
    }
    TPersistent::Assign(Source);
}
