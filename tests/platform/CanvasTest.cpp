/*
 * Draws through TCanvas and checks the bytes that land in the raster: block copies, text, graphics
 * with alpha and tiles. The early tests compare against fixed values or bounds, using small
 * helpers that number pixels, prepare a white page for text and find the box of what was drawn.
 * The last two tests draw the same picture by two routes and require equal pixels, so a faster
 * route in the canvas cannot drift from the plain one. Raster setup comes first in each case,
 * since text and fills use the brush and font state left on the canvas.
 */
#include "platform/Canvas.h"
#include "platform/Bitmap.h"
#include "platform/Graphic.h"
#include "platform/text/QtFont.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// An 8-bit bitmap whose pixel (x, y) holds Base + 10 * y + x.
void Number(TBitmap& Bitmap, int32_t Width, int32_t Height, int Base) {
    // A 3 x 3 bitmap with Base 100 holds 100 to 122, so a copied byte tells which source pixel it
    // came from. That holds while Width is at most 10 and the values stay below 256, where the
    // cast wraps.
    Bitmap.SetPixelFormat(pf8bit);
    Bitmap.SetSize(Width, Height);
    for (int32_t Y = 0; Y < Height; ++Y)
        for (int32_t X = 0; X < Width; ++X)
            Bitmap.ScanLine(Y)[X] = uint8_t(Base + 10 * Y + X);
}

// Edges are inclusive pixel indices. The box starts inverted, so the first inked pixel sets all
// four edges, and Right stays at -1 when there is none.
struct InkBox {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    bool Found() const { return Right >= 0; }
};

// The box of the pixels that are not white in a 24-bit bitmap.
InkBox FindInk(const TBitmap& Bitmap) {
    InkBox Box;
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
        const uint8_t* Row = Bitmap.ScanLine(Y);
        // One channel below 255 is enough, so the pale edge pixels of smoothed text count as ink
        // too.
        for (int32_t X = 0; X < Bitmap.Width(); ++X)
            if (Row[X * 3] != 255 || Row[X * 3 + 1] != 255 || Row[X * 3 + 2] != 255) {
                Box.Left = std::min(Box.Left, X);
                Box.Right = std::max(Box.Right, X);
                Box.Top = std::min(Box.Top, Y);
                Box.Bottom = std::max(Box.Bottom, Y);
            }
    }
    return Box;
}

// Leaves the default 24-bit format in place, which FindInk relies on for its 3 bytes per pixel.
// The brush is cleared only after the fill, because the fill needs it solid while later text must
// not paint its cell. The negative height asks for a character height of 30 pixels rather than a
// cell height.
void PrepareWhite(TBitmap& Bitmap, int32_t Width, int32_t Height) {
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas().Brush().SetColor(clWhite);
    Bitmap.Canvas().FillRect(Rect(0, 0, Width, Height));
    Bitmap.Canvas().Brush().SetStyle(bsClear);
    Bitmap.Canvas().Font().SetName(u"Arial");
    Bitmap.Canvas().Font().SetHeight(-30);
    Bitmap.Canvas().Font().SetColor(clBlack);
}

} // namespace

TEST(Canvas, BlockCopiesAreClippedToBothSurfaces) {
    struct Case {
        const char* Name;
        int32_t X, Y;
        TRect Source;
        // Expected value of destination pixels (0..3, 0..3); 0 = untouched.
        uint8_t Expected[4][4];
    };
    // Source 3 x 3 holds 100 + 10 y + x; destination 4 x 4 starts at 0.
    const Case Cases[] = {
        {"inside",
         1,
         1,
         Rect(0, 0, 2, 2),
         {{0, 0, 0, 0}, {0, 100, 101, 0}, {0, 110, 111, 0}, {0, 0, 0, 0}}},
        {"past the destination's right and bottom",
         3,
         3,
         Rect(0, 0, 3, 3),
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 100}}},
        {"before the destination's left and top",
         -1,
         -2,
         Rect(0, 0, 3, 3),
         {{121, 122, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"source rectangle leaving the source",
         0,
         0,
         Rect(2, 1, 6, 5),
         {{112, 0, 0, 0}, {122, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"source rectangle before the source",
         0,
         0,
         Rect(-1, -1, 2, 2),
         {{0, 0, 0, 0}, {0, 100, 101, 0}, {0, 110, 111, 0}, {0, 0, 0, 0}}},
    };
    // Clipping one side must shift the other by the same amount. At (-1, -2) the first source
    // pixel that lands is (1, 2), so 121 appears at (0, 0). With a source rectangle starting at
    // (-1, -1), source pixel (0, 0) lands at (1, 1), not at the destination corner.
    for (const Case& C : Cases) {
        TBitmap Source, Dest;
        Number(Source, 3, 3, 100);
        // Number is used only for the format and size; the values are zeroed next, so 0 can stand
        // for untouched and not be taken for a source value of 100 or more.
        Number(Dest, 4, 4, 0);
        for (int Y = 0; Y < 4; ++Y)
            std::fill_n(Dest.ScanLine(Y), 4, uint8_t(0));
        Dest.Canvas().BlockCopy(C.X, C.Y, Source.Canvas(), C.Source);
        for (int Y = 0; Y < 4; ++Y)
            for (int X = 0; X < 4; ++X)
                EXPECT_EQ(Dest.ScanLine(Y)[X], C.Expected[Y][X])
                    << C.Name << " at " << X << "," << Y;
    }
}

TEST(Canvas, BlockCopyBetweenFormatsConvertsPixels) {
    TBitmap Source;
    Source.SetSize(2, 1);
    Source.Canvas().Brush().SetColor(RGB(10, 20, 30));
    Source.Canvas().FillRect(Rect(0, 0, 2, 1));
    TBitmap Dest;
    Dest.SetPixelFormat(pf32bit);
    Dest.SetSize(2, 1);
    Dest.Canvas().BlockCopy(0, 0, Source.Canvas(), Rect(0, 0, 2, 1));
    const uint8_t* P = Dest.ScanLine(0);
    // Pixel 1 starts at byte 4 here but at byte 3 in the 24-bit source. Copying raw bytes would
    // put 20 in this place instead of 30.
    EXPECT_EQ(P[4], 30);
    EXPECT_EQ(P[5], 20);
    EXPECT_EQ(P[6], 10);
}

TEST(Canvas, ArialIsDrawnWithItsMetricCompatibleFace) {
    // Neither bitmap gets a size, so measuring text must work on a canvas without pixels.
    TBitmap A, B;
    A.Canvas().Font().SetName(u"Arial");
    B.Canvas().Font().SetName(u"Liberation Sans");
    for (TBitmap* Bitmap : {&A, &B})
        Bitmap->Canvas().Font().SetHeight(-44);
    EXPECT_EQ(A.Canvas().TextExtent(u"Tessavane"), B.Canvas().TextExtent(u"Tessavane"));
    const TSize Extent = A.Canvas().TextExtent(u"Tessavane");
    // Equal extents alone would also pass if both names led to the same wrong size, so loose
    // absolute bounds are checked as well.
    EXPECT_GT(Extent.cx, 150);
    EXPECT_LT(Extent.cx, 250);
    EXPECT_GE(Extent.cy, 44);
    EXPECT_LE(Extent.cy, 56);
}

TEST(Canvas, TextCellStartsAtTheReferencePoint) {
    TBitmap Bitmap;
    PrepareWhite(Bitmap, 300, 100);
    const TSize Extent = Bitmap.Canvas().TextExtent(u"HHHH");
    // The point is the top left corner of the text cell, not the baseline, so all ink must lie
    // below y = 30.
    Bitmap.Canvas().TextOut(20, 30, u"HHHH");
    const InkBox Ink = FindInk(Bitmap);
    ASSERT_TRUE(Ink.Found());
    EXPECT_GE(Ink.Left, 20);
    EXPECT_LE(Ink.Right, 20 + Extent.cx);
    EXPECT_GE(Ink.Top, 30);
    EXPECT_LE(Ink.Bottom, 30 + Extent.cy);
    // Rules out a few stray pixels passing the bounds above: the ink has to span more than half
    // the measured width.
    EXPECT_GT(Ink.Right - Ink.Left, Extent.cx / 2);
}

TEST(Canvas, EscapementRotatesCounterClockwiseAboutTheReferencePoint) {
    TBitmap Bitmap;
    PrepareWhite(Bitmap, 200, 300);
    TLogFont Font = Bitmap.Canvas().Font().LogFont();
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    Font.Escapement = 900;
    Bitmap.Canvas().Font().SetLogFont(Font);
    // The extent is taken along the text, not along the axes: after the turn cx limits how far the
    // ink climbs from y = 250, and cy how far it reaches right from x = 50.
    const TSize Extent = Bitmap.Canvas().TextExtent(u"HHHH");
    Bitmap.Canvas().TextOut(50, 250, u"HHHH");
    // At 90 degrees the text runs upward from the point, its cell to the right.
    const InkBox Ink = FindInk(Bitmap);
    ASSERT_TRUE(Ink.Found());
    EXPECT_GE(Ink.Left, 50);
    EXPECT_LE(Ink.Right, 50 + Extent.cy);
    EXPECT_LE(Ink.Bottom, 250);
    EXPECT_GE(Ink.Top, 250 - Extent.cx);
    EXPECT_GT(Ink.Bottom - Ink.Top, Extent.cx / 2);
}

TEST(Canvas, SolidBrushFillsTheTextCell) {
    TBitmap Bitmap;
    PrepareWhite(Bitmap, 200, 60);
    Bitmap.Canvas().Brush().SetStyle(bsSolid);
    Bitmap.Canvas().Brush().SetColor(RGB(0, 0, 255));
    Bitmap.Canvas().TextOut(0, 0, u"i");
    // Pixel (0, 1) lies inside the cell but beside the letter. The white page already has 255 in
    // blue, so it is the zero red byte that shows the cell was filled.
    const uint8_t* Row = Bitmap.ScanLine(1);
    EXPECT_EQ(Row[0], 255); // blue
    EXPECT_EQ(Row[2], 0);
}

TEST(Canvas, DrawHonoursAlphaAndStretchDrawIsSmooth) {
    QImage Image(2, 1, QImage::Format_ARGB32);
    Image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    Image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    TGraphic Graphic;
    Graphic.SetImage(Image);

    TBitmap Bitmap;
    PrepareWhite(Bitmap, 8, 2);
    Bitmap.Canvas().Draw(-1, 0, Graphic); // clipped: only the transparent pixel lands
    EXPECT_EQ(Bitmap.ScanLine(0)[0], 255);
    // The opaque black pixel lands at x = 3, bytes 9 to 11, and the transparent one at x = 4, from
    // byte 12, where the white must survive.
    Bitmap.Canvas().Draw(3, 1, Graphic);
    EXPECT_EQ(Bitmap.ScanLine(1)[9], 0);
    EXPECT_EQ(Bitmap.ScanLine(1)[12], 255);

    QImage Ramp(2, 1, QImage::Format_RGB32);
    Ramp.setPixel(0, 0, qRgb(0, 0, 0));
    Ramp.setPixel(1, 0, qRgb(255, 255, 255));
    Graphic.SetImage(Ramp);
    // Two pixels are stretched to eight. Picking the nearest source pixel would give four black
    // and four white ones; the checks require a rise between x = 0, 3 and 5 and a true grey at x =
    // 4.
    Bitmap.Canvas().StretchDraw(Rect(0, 0, 8, 1), Graphic);
    const uint8_t* Row = Bitmap.ScanLine(0);
    EXPECT_LT(Row[0], Row[3 * 3]);
    EXPECT_LT(Row[3 * 3], Row[3 * 5]);
    EXPECT_GT(Row[3 * 4], 0);
    EXPECT_LT(Row[3 * 4], 255);
}

// Grey rasters hold coverage for the engine's supersampling: text on them is
// drawn unsmoothed, so every pixel is either the text or the background.
TEST(Canvas, TextOnAGreyRasterIsNotSmoothed) {
    TBitmap Grey;
    Grey.SetPixelFormat(pf8bit);
    Grey.SetSize(200, 60);
    // The brush stays solid black for the text below, so the cell TextOut fills matches the
    // background and adds no third value.
    Grey.Canvas().Brush().SetColor(clBlack);
    Grey.Canvas().FillRect(Rect(0, 0, 200, 60));
    Grey.Canvas().Font().SetName(u"Arial");
    Grey.Canvas().Font().SetHeight(-40);
    Grey.Canvas().Font().SetColor(clWhite);
    Grey.Canvas().TextOut(0, 0, u"Rosa");
    int Lit = 0;
    for (int32_t Y = 0; Y < 60; ++Y)
        for (int32_t X = 0; X < 200; ++X) {
            const uint8_t V = Grey.ScanLine(Y)[X];
            ASSERT_TRUE(V == 0 || V == 255) << X << "," << Y << ": " << int(V);
            Lit += V == 255;
        }
    // A blank raster would pass the two-value check too, so a minimum of lit pixels proves that
    // text was drawn.
    EXPECT_GT(Lit, 500);
}

// Tiling in one pass gives the bytes of drawing each tile on its own.
TEST(Canvas, TileDrawEqualsDrawingTileByTile) {
    // Alpha runs from 60 to 220, so every pixel is blended with what lies below; a tile drawn
    // twice or left out changes the bytes.
    QImage Argb(3, 2, QImage::Format_ARGB32);
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 3; ++X)
            Argb.setPixel(X, Y, qRgba(40 * X, 90 * Y, 200, 60 + 70 * X + 20 * Y));
    QImage Dot(1, 1, QImage::Format_ARGB32);
    Dot.setPixel(0, 0, qRgba(10, 200, 30, 128));
    QImage Indexed = Argb.convertToFormat(QImage::Format_Indexed8);
    // A tile five 1-bit pixels wide does not end on a byte boundary, and the single cleared pixel
    // makes a shifted tile visible.
    QImage Mono = QImage(5, 3, QImage::Format_Mono);
    Mono.fill(1);
    Mono.setPixel(2, 1, 0);
    // The grids either start before the page and run past its far edges, cover it from the corner,
    // fit wholly inside, or, at x = 900 on a page 611 wide, miss it entirely.
    const struct {
        QImage Image;
        int32_t X, Y, Columns, Rows;
    } Cases[] = {{Argb, -4, -1, 300, 200}, {Argb, 5, 3, 7, 4},        {Dot, 0, 0, 700, 300},
                 {Dot, 17, 9, 3, 2},       {Indexed, -1, 0, 400, 90}, {Mono, 2, -2, 200, 70},
                 {Argb, 900, 10, 5, 5}};
    for (const auto& Case : Cases) {
        TGraphic Graphic;
        Graphic.SetImage(Case.Image);
        TBitmap OnePass, TileByTile;
        PrepareWhite(OnePass, 611, 163);
        PrepareWhite(TileByTile, 611, 163);
        OnePass.Canvas().TileDraw(Case.X, Case.Y, Case.Columns, Case.Rows, Graphic);
        for (int32_t Row = 0; Row < Case.Rows; ++Row)
            for (int32_t Column = 0; Column < Case.Columns; ++Column)
                TileByTile.Canvas().Draw(Case.X + Column * Case.Image.width(),
                                         Case.Y + Row * Case.Image.height(), Graphic);
        // Only the 611 * 3 = 1,833 pixel bytes are compared, not the 3 bytes that pad the row to
        // 1,836.
        for (int32_t Y = 0; Y < 163; ++Y)
            ASSERT_EQ(std::memcmp(OnePass.ScanLine(Y), TileByTile.ScanLine(Y), 611 * 3), 0)
                << "row " << Y << " of the " << Case.Image.width() << " x " << Case.Image.height()
                << " case at " << Case.X << ", " << Case.Y;
    }
}

// Unsmoothed text on a grey raster is filled a few glyphs at a time; the
// pixels must be those of Qt drawing the whole text in one call.
TEST(Canvas, TextInShortRunsEqualsTextDrawnAtOnce) {
    // The texts are chosen for places where cutting a run could move or change a glyph: kerned
    // pairs and ligatures, joined Arabic letters mixed with Hebrew and Latin, combining accents,
    // and trailing blanks that still carry an underline. Slanted and quarter-turn cases add
    // positions that have to be rounded the same way in both drawings.
    const struct {
        const char16_t* Text;
        int32_t Escapement;
        bool Italic, Underline, StrikeOut;
    } Cases[] = {
        {u"Tessavane AVAWAY To fi ffl", 0, false, false, false},
        {u"Tessavane AVAWAY To fi ffl Tessavane AVAWAY To fi ffl Tessavane AVAWAY", 0, true, true,
         true},
        {u"Tessavane Tessavane Tessavane Tessavane Tessavane Tessavane", 300, false, false, false},
        {u"Tessavane Tessavane Tessavane Tessavane Tessavane Tessavane", -900, true, true, true},
        {u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 \u0633\u0644\u0627\u0645 "
         u"\u0639\u0644\u064a\u0643\u0645 \u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 "
         u"abc \u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd "
         u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 \u0633\u0644\u0627\u0645 xyz",
         0, false, true, false},
        {u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0 \u0394\u03b5\u03bb\u03c4\u03b1 "
         u"\u0416\u0443\u0440\u043d\u0430\u043b \u65e5\u672c\u8a9e\u306e\u6587\u7ae0 e\u0301\u0327 "
         u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0 \u0394\u03b5\u03bb\u03c4\u03b1 "
         u"\u0416\u0443\u0440\u043d\u0430\u043b \u65e5\u672c\u8a9e\u306e\u6587\u7ae0 e\u0301\u0327",
         150, false, true, true},
        {u"Trailing blanks Trailing blanks Trailing blanks Trailing blanks    ", 0, false, true,
         false},
    };
    for (const auto& Case : Cases) {
        TLogFont Font;
        Font.FaceName = u"Arial";
        Font.Height = -48;
        Font.Escapement = Case.Escapement;
        Font.Orientation = Case.Escapement;
        Font.Italic = Case.Italic;
        Font.Underline = Case.Underline;
        Font.StrikeOut = Case.StrikeOut;
        const QString Text = QString::fromStdU16String(Case.Text);

        // A new QImage holds undefined pixels and the copy shares them, so both are filled; fill
        // also detaches them, giving the two drawings separate memory. The size leaves room for
        // text running either way from (200, 700).
        QImage Runs(3000, 1400, QImage::Format_Grayscale8), AtOnce = Runs;
        Runs.fill(0);
        AtOnce.fill(0);
        TCanvas Canvas(&Runs);
        Canvas.Font().SetLogFont(Font);
        Canvas.Font().SetColor(clWhite);
        Canvas.Brush().SetStyle(bsClear);
        Canvas.TextOut(200, 700, Case.Text);

        // The canvas has to drop smoothing by itself because the raster is grey, while the
        // reference painter must be told, through both the font quality and the render hint.
        TLogFont Unsmoothed = Font;
        Unsmoothed.Quality = NONANTIALIASED_QUALITY;
        const QFont Face = ToQFont(Unsmoothed);
        QPainter Painter(&AtOnce);
        Painter.setRenderHint(QPainter::TextAntialiasing, false);
        // Moving the origin before rotating makes the text turn about its reference point.
        // QPainter turns clockwise in whole degrees and Escapement counter-clockwise in tenths, so
        // 300 becomes -30.
        Painter.translate(200, 700);
        Painter.rotate(-Case.Escapement / 10.0);
        Painter.setFont(Face);
        Painter.setPen(Qt::white);
        // drawText places the baseline while TextOut places the top of the cell, so the text moves
        // down by the ascent, along the rotated axis.
        Painter.drawText(QPoint(0, QFontMetrics(Face).ascent()), Text);
        Painter.end();

        // Differences are counted rather than asserted pixel by pixel, so a failing text is
        // reported once with its extent. Lit guards against two blank images comparing equal.
        int Lit = 0, Differ = 0;
        for (int Y = 0; Y < Runs.height(); ++Y)
            for (int X = 0; X < Runs.width(); ++X) {
                Lit += Runs.constScanLine(Y)[X] != 0;
                Differ += Runs.constScanLine(Y)[X] != AtOnce.constScanLine(Y)[X];
            }
        EXPECT_GT(Lit, 1000) << Text.toStdString();
        EXPECT_EQ(Differ, 0) << Text.toStdString();
    }
}
