/*
 * Feeds small hand-lit rasters to ReduceRaster, which turns each square block of raster pixels
 * into one mask pixel. The quality sets the block's side, from 4 at aqHigh down to 1 at aqNone, so
 * a raster must be that many times the mask's size in both directions.
 */
#include "engine/MaskReduction.h"
#include "engine/TextMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A Width x Height grey raster of zeros with a 4-byte row padding.
struct TRaster {
    // Rows are rounded up to a multiple of four bytes, so a width of 3 has a stride of 4. Bytes is
    // sized from the Stride member and must stay declared after it.
    TRaster(int32_t Width, int32_t Height)
        : Width(Width), Height(Height), Stride((Width + 3) / 4 * 4),
          Bytes(size_t(Stride * Height), 0) {}
    uint8_t& At(int32_t X, int32_t Y) { return Bytes[size_t(Y * Stride + X)]; }
    TConstRasterView View() const { return {Bytes.data(), Width, Height, Stride}; }
    int32_t Width, Height, Stride;
    std::vector<uint8_t> Bytes;
};

// The raster has to be exactly one block at the given quality, since the mask is a single pixel.
uint8_t ReduceOneBlock(const TRaster& Raster, TAAQuality Quality) {
    TTextMask Mask(nullptr);
    Mask.SetSize(1, 1);
    ReduceRaster(Raster.View(), Mask.View(), Quality);
    return Mask.ScanLine(0)[0];
}

} // namespace

TEST(MaskReduction, FullBlocksAtEachQuality) {
    struct Case {
        TAAQuality Quality;
        int32_t Scale;
        uint8_t Expected;
    };
    // At aqNormal two of the nine samples are halved to 127, so a full block sums to 7 * 255 + 2 *
    // 127 = 2039, and 2039 >> 3 is 254, not 255.
    const Case Cases[] = {{aqHigh, 4, 255}, {aqNormal, 3, 254}, {aqLow, 2, 255}, {aqNone, 1, 255}};
    for (const Case& C : Cases) {
        TRaster Raster(C.Scale, C.Scale);
        for (int32_t Y = 0; Y < C.Scale; ++Y)
            for (int32_t X = 0; X < C.Scale; ++X)
                Raster.At(X, Y) = 255;
        EXPECT_EQ(ReduceOneBlock(Raster, C.Quality), C.Expected) << int(C.Quality);
    }
}

TEST(MaskReduction, NormalQualityHalvesTopRightAndBottomLeft) {
    TRaster Raster(3, 3);
    Raster.At(2, 0) = 255;
    Raster.At(0, 2) = 255;
    EXPECT_EQ(ReduceOneBlock(Raster, aqNormal), 31); // (127 + 127) >> 3

    TRaster Centre(3, 3);
    Centre.At(1, 1) = 255;
    Centre.At(1, 0) = 255;
    EXPECT_EQ(ReduceOneBlock(Centre, aqNormal), 63); // 510 >> 3
}

TEST(MaskReduction, SumsAreTruncated) {
    TRaster High(4, 4);
    High.At(0, 0) = 15; // 15 >> 4 = 0
    // The sum is cut once, at the end: (15 + 17) >> 4 = 2, whereas cutting each sample first would
    // give 0 + 1.
    High.At(3, 3) = 17;
    EXPECT_EQ(ReduceOneBlock(High, aqHigh), 2);
    TRaster Low(2, 2);
    Low.At(1, 1) = 7;
    EXPECT_EQ(ReduceOneBlock(Low, aqLow), 1);
}

TEST(MaskReduction, BlocksLandInTheirRowsAndColumns) {
    // A 4 x 2 raster at scale 2: the top-right block full, the bottom-left half lit.
    TRaster Raster(4, 4);
    for (int32_t Y = 0; Y < 2; ++Y)
        for (int32_t X = 2; X < 4; ++X)
            Raster.At(X, Y) = 255;
    // Two of this block's four samples are lit: 510 >> 2 = 127.
    Raster.At(0, 2) = 255;
    Raster.At(1, 2) = 255;
    TTextMask Mask(nullptr);
    Mask.SetSize(2, 2);
    ReduceRaster(Raster.View(), Mask.View(), aqLow);
    EXPECT_EQ(Mask.ScanLine(0)[0], 0);
    EXPECT_EQ(Mask.ScanLine(0)[1], 255);
    EXPECT_EQ(Mask.ScanLine(1)[0], 127);
    EXPECT_EQ(Mask.ScanLine(1)[1], 0);
    // Stored bottom-up: the top row is the last one in memory.
    EXPECT_EQ(Mask.Buffer()[Mask.RowStride() + 1], 255);
}
