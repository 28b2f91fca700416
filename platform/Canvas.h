// TCanvas: drawing on a raster with a font and a brush: fills, block copies,
// text measuring and drawing (with escapement), picture drawing and stretching.
#pragma once

#include "platform/Brush.h"
#include "platform/text/Font.h"
#include "platform/RasterView.h"
#include "platform/Types.h"

#include <cstdint>

class QImage;
class QPainter;
class TGraphic;
struct TBlockLayout;

class TCanvas {
public:
    // Draws on Surface, which the canvas does not own; a null image draws nothing.
    explicit TCanvas(QImage* Surface);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    TBrush& Brush() { return FBrush; }
    const TBrush& Brush() const { return FBrush; }

    int32_t Width() const;
    int32_t Height() const;
    // The pixels of a 24-bit surface (blue, green, red), for blending in
    // place; an empty view for any other surface.
    TRasterView Pixels24();

    // Fills Rect with the brush colour; a clear brush fills nothing.
    void FillRect(const TRect& Rect);

    // Copies SourceRect of Source to (X, Y) of this canvas, pixel for pixel.
    // Only pixels that lie on both surfaces are copied.
    void BlockCopy(int32_t X, int32_t Y, const TCanvas& Source, const TRect& SourceRect);

    // Advance width of the shaped text and the font's ascent + descent.
    TSize TextExtent(const UnicodeString& Text) const;
    int32_t TextWidth(const UnicodeString& Text) const { return TextExtent(Text).cx; }
    int32_t TextHeight(const UnicodeString& Text) const { return TextExtent(Text).cy; }

    // Draws Text in the font colour with the top-left corner of its cell at
    // (X, Y), rotated about that point by the font's escapement. A solid brush
    // first fills the text cell.
    void TextOut(int32_t X, int32_t Y, const UnicodeString& Text);

    // Draws a block of lines (TextBlock.h) in the font colour with the top-left
    // corner of its box at (X, Y), rotated about that point by the escapement.
    void TextBlockOut(int32_t X, int32_t Y, const UnicodeString& Text, const TBlockLayout& Layout);

    // Draws Graphic at its natural size, honouring its alpha.
    void Draw(int32_t X, int32_t Y, const TGraphic& Graphic);
    // Draws Graphic Columns x Rows times side by side from (X, Y), as that
    // many Draw calls would, in one pass.
    void TileDraw(int32_t X, int32_t Y, int32_t Columns, int32_t Rows, const TGraphic& Graphic);
    // Draws Graphic smoothly stretched into Rect.
    void StretchDraw(const TRect& Rect, const TGraphic& Graphic);

private:
    bool HasSurface() const;
    // Whether text is drawn smoothed on this surface, the font it is drawn
    // in, and a painter moved to (X, Y) and turned by the escapement.
    bool TextSmoothed() const;
    TLogFont TextFont(bool Smooth) const;
    void BeginText(QPainter& Painter, int32_t X, int32_t Y, bool Smooth) const;

    QImage* FSurface;
    TFont FFont;
    TBrush FBrush;
};

// Measures Text in the font a description names, as a screen would: the advance
// width of the shaped text and the font's ascent + descent. Escapement plays no part.
// A text too wide to measure exactly (2^24 pixels and more) measures TextTooWide.
constexpr int32_t TextTooWide = int32_t(1) << 30;
TSize TextExtentOf(const TLogFont& Font, const UnicodeString& Text);
