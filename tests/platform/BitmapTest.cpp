/*
 * Pins down how TBitmap lays out its pixels and when it copies them. The tests write bytes through
 * ScanLine or paint through the bitmap's canvas, then read the rows back, so row layout, resizing
 * and copying on write are all checked by value. A bitmap given no pixel format counts as 24-bit
 * here.
 */
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

TEST(Bitmap, RowsArePaddedToFourBytes) {
    struct Case {
        TPixelFormat Format;
        int32_t Width;
        int32_t RowBytes;
    };
    // Width times bytes per pixel, rounded up to a multiple of 4: five 24-bit pixels take 15
    // bytes, so 16; seven take 21, so 24.
    const Case Cases[] = {{pf8bit, 1, 4},   {pf8bit, 4, 4},   {pf8bit, 5, 8},   {pf8bit, 9, 12},
                          {pf24bit, 1, 4},  {pf24bit, 4, 12}, {pf24bit, 5, 16}, {pf24bit, 7, 24},
                          {pf32bit, 3, 12}, {pf32bit, 5, 20}};
    for (const Case& C : Cases) {
        TBitmap Bitmap;
        Bitmap.SetPixelFormat(C.Format);
        Bitmap.SetSize(C.Width, 2);
        EXPECT_EQ(Bitmap.RowBytes(), C.RowBytes) << int(C.Format) << " " << C.Width;
        // The positive distance also fixes the storage order: row 1 lies after row 0 in memory,
        // one padded row further on.
        EXPECT_EQ(Bitmap.ScanLine(1) - Bitmap.ScanLine(0), C.RowBytes);
    }
}

TEST(Bitmap, RowZeroIsTheTopRowInBlueGreenRedOrder) {
    TBitmap Bitmap;
    Bitmap.SetSize(3, 4);
    Bitmap.Canvas().Brush().SetColor(clBlack);
    Bitmap.Canvas().FillRect(Rect(0, 0, 3, 4));
    Bitmap.Canvas().Brush().SetColor(RGB(10, 20, 30));
    // Right and bottom are exclusive, so only pixel (1, 0) is painted; at 3 bytes per pixel it
    // occupies bytes 3 to 5.
    Bitmap.Canvas().FillRect(Rect(1, 0, 2, 1));
    const uint8_t* Top = Bitmap.ScanLine(0);
    EXPECT_EQ(Top[3], 30);
    EXPECT_EQ(Top[4], 20);
    EXPECT_EQ(Top[5], 10);
    EXPECT_EQ(Bitmap.ScanLine(1)[3], 0);
}

TEST(Bitmap, ScanLineOutsideTheBitmapRaises) {
    TBitmap Bitmap;
    Bitmap.SetSize(2, 2);
    EXPECT_THROW(Bitmap.ScanLine(-1), EInvalidGraphicOperation);
    EXPECT_THROW(Bitmap.ScanLine(2), EInvalidGraphicOperation);
    TBitmap Empty;
    EXPECT_THROW(Empty.ScanLine(0), EInvalidGraphicOperation);
}

TEST(Bitmap, ResizingKeepsThePixelsThatRemain) {
    TBitmap Bitmap;
    Bitmap.SetPixelFormat(pf8bit);
    Bitmap.SetSize(2, 2);
    Bitmap.ScanLine(0)[0] = 7;
    Bitmap.ScanLine(1)[1] = 9;
    // At 2 pixels wide, byte 3 of a row is padding; widening to 4 turns it into a pixel, which
    // must read as 0 even in the row added here.
    Bitmap.SetHeight(3);
    Bitmap.SetWidth(4);
    EXPECT_EQ(Bitmap.ScanLine(0)[0], 7);
    EXPECT_EQ(Bitmap.ScanLine(1)[1], 9);
    EXPECT_EQ(Bitmap.ScanLine(2)[3], 0); // new pixels are black
}

TEST(Bitmap, AHeightWithoutWidthIsEmptyButKept) {
    TBitmap Bitmap;
    Bitmap.SetHeight(5);
    EXPECT_TRUE(Bitmap.Empty());
    EXPECT_EQ(Bitmap.Height(), 5);
    Bitmap.SetWidth(2);
    EXPECT_EQ(Bitmap.Width(), 2);
    EXPECT_EQ(Bitmap.Height(), 5);
}

TEST(Bitmap, AssignMakesAnIndependentCopy) {
    TBitmap Source;
    Source.SetSize(2, 1);
    Source.ScanLine(0)[0] = 1;
    TBitmap Copy;
    Copy.Assign(&Source);
    Source.ScanLine(0)[0] = 2;
    EXPECT_EQ(Copy.ScanLine(0)[0], 1);
    EXPECT_EQ(Copy.PixelFormat(), pf24bit);
}

// Shared pixels are copied by whichever bitmap is written first, through its
// rows, its raster view or its canvas; a large (mapped) raster too.
TEST(Bitmap, ASharedBitmapIsCopiedWhenEitherIsWritten) {
    // With 400 rows the raster takes 3,200 bytes at width 2 (8 per padded row) and 1,200,000 at
    // width 1000.
    for (const int32_t Width : {2, 1000}) {
        TBitmap Source;
        Source.SetSize(Width, 400);
        Source.ScanLine(0)[0] = 1;
        TBitmap Shared;
        Shared.AssignShared(Source);
        EXPECT_EQ(Shared.Width(), Width);
        EXPECT_EQ(Shared.ScanLine(0)[0], 1);
        Source.ScanLine(0)[0] = 2;
        EXPECT_EQ(Shared.ScanLine(0)[0], 1);

        TBitmap Other;
        Other.AssignShared(Source);
        // Other is written first this time, through its view, and Source afterwards through its
        // canvas; neither write may reach the other or Shared.
        Other.View().Row(0)[0] = 3;
        Source.Canvas().Brush().SetColor(clWhite);
        Source.Canvas().FillRect(Rect(0, 0, 1, 1));
        EXPECT_EQ(Other.ScanLine(0)[0], 3);
        EXPECT_EQ(Source.ScanLine(0)[0], 255);
        EXPECT_EQ(Shared.ScanLine(0)[0], 1);
    }
}
