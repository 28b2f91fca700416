/*
 * Draws on a borrowed QImage whose size and format are looked up at each call, since its owner may
 * put other pixels into it between calls. Fills and block copies clip first and then write row
 * memory directly; text and pictures go through a QPainter that lives for one call. Without a
 * surface the drawing methods return quietly. Both text methods settle the smoothing first, then
 * use that one answer for the font and the painter.
 */
#include "platform/Canvas.h"

#include "platform/Graphic.h"
#include "platform/text/QtFont.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextRuns.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

QColor ToQColor(TColor Color) {
    const TColor Rgb = ColorToRGB(Color);
    return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

QRect ToQRect(const TRect& Rect) {
    return QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

// Clips a copy of a Width x Height block from (SourceX, SourceY) to (DestX,
// DestY) against both surfaces. Returns false when nothing is left.
bool ClipBlock(int32_t& DestX, int32_t& DestY, int32_t& SourceX, int32_t& SourceY, int32_t& Width,
               int32_t& Height, int32_t DestWidth, int32_t DestHeight, int32_t SourceWidth,
               int32_t SourceHeight) {
    // Works on one axis: Skip moves both starts until neither is negative, then the length is cut
    // to what both surfaces hold. With Dest -3, Source 0, Length 10 and limits 5 and 20, Skip is
    // 3, giving Dest 0, Source 3 and Length 5.
    const auto ClipAxis = [](int32_t& Dest, int32_t& Source, int32_t& Length, int32_t DestLimit,
                             int32_t SourceLimit) {
        const int32_t Skip = std::max({0, -Dest, -Source});
        Dest += Skip;
        Source += Skip;
        Length -= Skip;
        Length = std::min({Length, DestLimit - Dest, SourceLimit - Source});
        return Length > 0;
    };
    return ClipAxis(DestX, SourceX, Width, DestWidth, SourceWidth) &&
           ClipAxis(DestY, SourceY, Height, DestHeight, SourceHeight);
}

// Fills Area (inside the surface) with Color row by row. QImage::fill hands
// large images to a thread pool, which costs more than it saves here.
void FillSolid(QImage& Surface, const QRect& Area, TColor Color) {
    const TColor Rgb = ColorToRGB(Color);
    const uint8_t Blue = GetBValue(Rgb), Green = GetGValue(Rgb), Red = GetRValue(Rgb);
    const int Bytes = Surface.depth() / 8;
    const size_t RowBytes = size_t(Area.width()) * size_t(Bytes);
    // The first row pixel by pixel (one grey byte, three bytes, or a word),
    // then every other row a copy of it.
    uint8_t* First = Surface.scanLine(Area.top()) + Area.left() * Bytes;
    // A grey surface takes the weighted brightness of the colour, so pure red becomes 87.
    if (Bytes == 1) {
        std::memset(First, qGray(Red, Green, Blue), RowBytes);
    } else if (Bytes == 3) {
        const uint8_t Pixel[3] = {Blue, Green, Red};
        size_t Done = std::min<size_t>(3, RowBytes);
        std::memcpy(First, Pixel, Done);
        // Each pass copies everything written so far, so the filled part stays a whole number of
        // pixels until the last piece. Five pixels grow as 3, 6, 12 and 15 bytes.
        while (Done < RowBytes) { // doubling copies
            const size_t Chunk = std::min(Done, RowBytes - Done);
            std::memcpy(First + Done, First, Chunk);
            Done += Chunk;
        }
    } else {
        std::fill_n(reinterpret_cast<uint32_t*>(First), Area.width(), qRgb(Red, Green, Blue));
    }
    // QRect::bottom() is the last row inside the area, hence <= here.
    for (int Y = Area.top() + 1; Y <= Area.bottom(); ++Y) {
        uint8_t* Row = Surface.scanLine(Y) + Area.left() * Bytes;
        if (Bytes == 1)
            std::memset(Row, First[0], RowBytes); // writes without reading
        else
            std::memcpy(Row, First, RowBytes);
    }
}

} // namespace

// Surface may be null or hold a null image; HasSurface covers both at each call.
TCanvas::TCanvas(QImage* Surface) : FSurface(Surface) {}

bool TCanvas::HasSurface() const {
    return FSurface != nullptr && !FSurface->isNull();
}

int32_t TCanvas::Width() const {
    return HasSurface() ? FSurface->width() : 0;
}

int32_t TCanvas::Height() const {
    return HasSurface() ? FSurface->height() : 0;
}

TRasterView TCanvas::Pixels24() {
    // The view promises three bytes per pixel in blue, green, red order, so the format is compared
    // exactly and not just the depth.
    if (!HasSurface() || FSurface->format() != QImage::Format_BGR888)
        return {};
    return TRasterView{FSurface->bits(), FSurface->width(), FSurface->height(),
                       FSurface->bytesPerLine()};
}

void TCanvas::FillRect(const TRect& Rect) {
    if (!HasSurface() || FBrush.Style() != bsSolid)
        return;
    // FillSolid writes raw memory without bounds checks, so the area must lie wholly inside the
    // surface.
    const QRect Area = ToQRect(Rect).intersected(FSurface->rect());
    if (Area.isEmpty())
        return;
    FillSolid(*FSurface, Area, FBrush.Color());
}

void TCanvas::BlockCopy(int32_t X, int32_t Y, const TCanvas& Source, const TRect& SourceRect) {
    if (!HasSurface() || !Source.HasSurface())
        return;
    int32_t SourceX = SourceRect.Left;
    int32_t SourceY = SourceRect.Top;
    int32_t Width = SourceRect.Width();
    int32_t Height = SourceRect.Height();
    // Adjusts X, Y, the source corner and the size together, so the row copies below stay inside
    // both surfaces.
    if (!ClipBlock(X, Y, SourceX, SourceY, Width, Height, this->Width(), this->Height(),
                   Source.Width(), Source.Height()))
        return;

    // A block within one surface, or between formats, goes through a copy.
    QImage Converted;
    const QImage* From = Source.FSurface;
    // Within one surface, rows written early could overwrite source rows still to be read, and
    // memcpy must not be given overlapping ranges. The copy holds just the clipped block, so its
    // source corner becomes (0, 0).
    if (From == FSurface || From->format() != FSurface->format()) {
        Converted = From->copy(SourceX, SourceY, Width, Height).convertToFormat(FSurface->format());
        From = &Converted;
        SourceX = 0;
        SourceY = 0;
    }
    const size_t PixelBytes = size_t(FSurface->depth() / 8);
    const size_t RowBytes = size_t(Width) * PixelBytes;
    for (int32_t Row = 0; Row < Height; ++Row)
        std::memcpy(FSurface->scanLine(Y + Row) + size_t(X) * PixelBytes,
                    From->constScanLine(SourceY + Row) + size_t(SourceX) * PixelBytes, RowBytes);
}

// Needs no surface, so text can be measured on an empty bitmap too.
TSize TextExtentOf(const TLogFont& Font, const UnicodeString& Text) {
    const QFontMetrics Metrics(ToQFont(Font));
    return TSize{AdvanceOf(Metrics, ToQString(Text)), Metrics.ascent() + Metrics.descent()};
}

TSize TCanvas::TextExtent(const UnicodeString& Text) const {
    return TextExtentOf(FFont.LogFont(), Text);
}

bool TCanvas::TextSmoothed() const {
    // Grey rasters are coverage for the engine's own supersampling, so text on
    // them is drawn without smoothing, as the desktop draws on palette bitmaps,
    // unless the font asks for anti-aliasing by name.
    const uint8_t Quality = FFont.LogFont().Quality;
    // A quality named by the font wins either way; only the other values leave the choice to the
    // surface format. Reads FSurface, so callers check HasSurface first.
    return Quality == ANTIALIASED_QUALITY ||
           (Quality != NONANTIALIASED_QUALITY && FSurface->format() != QImage::Format_Grayscale8);
}

// Changes a copy, so the canvas font keeps its own quality while the font drawn agrees with the
// painter's hint.
TLogFont TCanvas::TextFont(bool Smooth) const {
    TLogFont Description = FFont.LogFont();
    if (!Smooth)
        Description.Quality = NONANTIALIASED_QUALITY;
    return Description;
}

// Moving before turning makes (X, Y) the pivot. Escapement counts tenths of a degree
// counter-clockwise while QPainter turns clockwise, hence the minus: 900 becomes -90 and the text
// runs upwards.
void TCanvas::BeginText(QPainter& Painter, int32_t X, int32_t Y, bool Smooth) const {
    Painter.setRenderHint(QPainter::TextAntialiasing, Smooth);
    Painter.translate(X, Y);
    if (const int32_t Escapement = FFont.LogFont().Escapement; Escapement != 0)
        Painter.rotate(-Escapement / 10.0);
}

void TCanvas::TextOut(int32_t X, int32_t Y, const UnicodeString& Text) {
    if (!HasSurface() || Text.empty())
        return;
    const bool Smooth = TextSmoothed();
    const QFont Font = ToQFont(TextFont(Smooth));
    const QFontMetrics Metrics(Font);
    const QString String = ToQString(Text);

    QPainter Painter(FSurface);
    BeginText(Painter, X, Y, Smooth);
    // Filled in the painter's turned coordinates, so the background follows the escapement
    // together with the text.
    if (FBrush.Style() == bsSolid)
        Painter.fillRect(
            QRect(0, 0, Metrics.horizontalAdvance(String), Metrics.ascent() + Metrics.descent()),
            ToQColor(FBrush.Color()));
    Painter.setFont(Font);
    Painter.setPen(ToQColor(FFont.Color()));
    // drawText places the baseline at the given point; going down by the ascent puts the top of
    // the cell at Y.
    if (Smooth)
        Painter.drawText(QPoint(0, Metrics.ascent()), String);
    else
        DrawTextInShortRuns(Painter, Font, QPointF(0, Metrics.ascent()), String);
}

// Unlike TextOut, this never consults the brush, so a solid brush fills nothing behind the block.
void TCanvas::TextBlockOut(int32_t X, int32_t Y, const UnicodeString& Text,
                           const TBlockLayout& Layout) {
    if (!HasSurface() || Text.empty())
        return;
    const bool Smooth = TextSmoothed();
    QPainter Painter(FSurface);
    BeginText(Painter, X, Y, Smooth);
    Painter.setPen(ToQColor(FFont.Color()));
    DrawTextBlock(Painter, TextFont(Smooth), Text, Layout, Smooth);
}

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic& Graphic) {
    if (!HasSurface() || Graphic.Empty())
        return;
    // QPainter blends source over destination by default, which is how the picture's alpha takes
    // effect.
    QPainter Painter(FSurface);
    Painter.drawImage(QPoint(X, Y), Graphic.Image());
}

void TCanvas::TileDraw(int32_t X, int32_t Y, int32_t Columns, int32_t Rows,
                       const TGraphic& Graphic) {
    if (!HasSurface() || Graphic.Empty() || Columns <= 0 || Rows <= 0)
        return;
    const QImage& Tile = Graphic.Image();
    // In 64 bits, as the products of tile index and tile size below could overflow 32.
    const int64_t Width = Tile.width(), Height = Tile.height();
    // Only the tiles that reach the surface.
    const int64_t FirstColumn = std::max<int64_t>(0, (0 - int64_t(X)) / Width);
    // Skips tiles that end before the surface: with Y at -25 and tiles 10 high, the first row is
    // 2, covering -5 to 5.
    const int64_t FirstRow = std::max<int64_t>(0, (0 - int64_t(Y)) / Height);
    // May include a tile starting right at the far edge, such as column 10 for a surface of 100
    // and tiles of 10; the painter clips it away.
    const int64_t LastColumn =
        std::min<int64_t>(Columns - 1, (FSurface->width() - int64_t(X)) / Width);
    const int64_t LastRow = std::min<int64_t>(Rows - 1, (FSurface->height() - int64_t(Y)) / Height);
    // Also guarantees that the upper bounds given to clamp below are at least 1.
    if (FirstColumn > LastColumn || FirstRow > LastRow)
        return;
    // Small pictures are first repeated into a block of whole tiles, copied
    // as they are: every surface pixel is still blended once with the same
    // source pixel, so the result is the same as drawing tile by tile.
    const bool Repeatable = Tile.depth() % 8 == 0;
    // A tile 10 wide is repeated up to 25 times, fewer if fewer are visible; one wider than 256
    // divides to 0 and is raised to 1.
    const int64_t Across =
        Repeatable ? std::clamp<int64_t>(256 / Width, 1, LastColumn - FirstColumn + 1) : 1;
    const int64_t Down =
        Repeatable ? std::clamp<int64_t>(256 / Height, 1, LastRow - FirstRow + 1) : 1;
    QImage Block = Tile;
    if (Across > 1 || Down > 1) {
        Block = QImage(int(Width * Across), int(Height * Down), Tile.format());
        // Copied bytes of an indexed picture are palette positions, so the block needs the same
        // palette.
        Block.setColorTable(Tile.colorTable());
        // Pixel bytes without the row padding, so that neighbouring copies join without a gap.
        const size_t RowBytes = size_t(Width) * size_t(Tile.depth() / 8);
        for (int Y = 0; Y < Block.height(); ++Y) {
            const uchar* Source = Tile.constScanLine(int(Y % Height));
            uchar* Target = Block.scanLine(Y);
            for (int64_t Column = 0; Column < Across; ++Column)
                std::memcpy(Target + size_t(Column) * RowBytes, Source, RowBytes);
        }
    }
    QPainter Painter(FSurface);
    for (int64_t Row = FirstRow; Row <= LastRow; Row += Down)
        for (int64_t Column = FirstColumn; Column <= LastColumn; Column += Across) {
            // The last block in a row or column may stand out past the tiles asked for.
            const int64_t Cols = std::min<int64_t>(Across, Columns - Column);
            // Starting at row 0 with 30 rows asked for and blocks of 25, the second block has 5
            // left and only that part of it is drawn.
            const int64_t Rws = std::min<int64_t>(Down, Rows - Row);
            Painter.drawImage(QPoint(int(X + Column * Width), int(Y + Row * Height)), Block,
                              QRect(0, 0, int(Cols * Width), int(Rws * Height)));
        }
}

void TCanvas::StretchDraw(const TRect& Rect, const TGraphic& Graphic) {
    if (!HasSurface() || Graphic.Empty() || Rect.IsEmpty())
        return;
    QPainter Painter(FSurface);
    // Without this hint QPainter would pick the nearest source pixel, and enlarged pictures would
    // look blocky.
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(ToQRect(Rect), Graphic.Image());
}
