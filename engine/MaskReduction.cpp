// One function per quality, each a plain integer loop over row pointers.
#include "engine/MaskReduction.h"

#include <cstring>

namespace {

// Sum of 16 samples, shifted right by 4.
void ReduceBlocks4x4(const TConstRasterView& Raster, const TRasterView& Mask) {
    for (int32_t Y = 0; Y < Mask.Height; ++Y) {
        // Mask sets both loops, so raster rows and columns beyond its whole blocks are ignored.
        const uint8_t* R0 = Raster.Row(Y * 4);
        const uint8_t* R1 = Raster.Row(Y * 4 + 1);
        const uint8_t* R2 = Raster.Row(Y * 4 + 2);
        const uint8_t* R3 = Raster.Row(Y * 4 + 3);
        uint8_t* Out = Mask.Row(Y);
        for (int32_t X = 0; X < Mask.Width; ++X) {
            const int32_t C = X * 4;
            const uint32_t Sum = uint32_t(R0[C]) + R0[C + 1] + R0[C + 2] + R0[C + 3] + R1[C] +
                                 R1[C + 1] + R1[C + 2] + R1[C + 3] + R2[C] + R2[C + 1] + R2[C + 2] +
                                 R2[C + 3] + R3[C] + R3[C + 1] + R3[C + 2] + R3[C + 3];
            // A full block sums to 16 * 255 = 4080, and 4080 >> 4 is 255 again. The shift drops
            // the fraction, so a block summing to 15 gives 0.
            Out[X] = static_cast<uint8_t>(Sum >> 4);
        }
    }
}

// Nine samples whose top-right and bottom-left count half, so the weights add
// up to 8 and a shift divides; a fully covered block gives 254.
void ReduceBlocks3x3Weighted(const TConstRasterView& Raster, const TRasterView& Mask) {
    for (int32_t Y = 0; Y < Mask.Height; ++Y) {
        const uint8_t* R0 = Raster.Row(Y * 3);
        const uint8_t* R1 = Raster.Row(Y * 3 + 1);
        const uint8_t* R2 = Raster.Row(Y * 3 + 2);
        uint8_t* Out = Mask.Row(Y);
        for (int32_t X = 0; X < Mask.Width; ++X) {
            const int32_t C = X * 3;
            // Each half is cut to a whole number before the sum. With all samples at 255 that is 7
            // * 255 + 2 * 127 = 2039, and 2039 >> 3 is 254.
            const uint32_t Sum = uint32_t(R0[C]) + R0[C + 1] + (R0[C + 2] >> 1) + R1[C] +
                                 R1[C + 1] + R1[C + 2] + (R2[C] >> 1) + R2[C + 1] + R2[C + 2];
            Out[X] = static_cast<uint8_t>(Sum >> 3);
        }
    }
}

// Sum of 4 samples, shifted right by 2.
void ReduceBlocks2x2(const TConstRasterView& Raster, const TRasterView& Mask) {
    for (int32_t Y = 0; Y < Mask.Height; ++Y) {
        const uint8_t* R0 = Raster.Row(Y * 2);
        const uint8_t* R1 = Raster.Row(Y * 2 + 1);
        uint8_t* Out = Mask.Row(Y);
        for (int32_t X = 0; X < Mask.Width; ++X) {
            const int32_t C = X * 2;
            const uint32_t Sum = uint32_t(R0[C]) + R0[C + 1] + R1[C] + R1[C + 1];
            // Two covered samples of four give 510 >> 2 = 127.
            Out[X] = static_cast<uint8_t>(Sum >> 2);
        }
    }
}

// At scale 1 each sample is already a coverage byte. Copying row by row, Mask.Width bytes at a
// time, lets the two rasters differ in row stride.
void CopyRows(const TConstRasterView& Raster, const TRasterView& Mask) {
    for (int32_t Y = 0; Y < Mask.Height; ++Y)
        std::memcpy(Mask.Row(Y), Raster.Row(Y), size_t(Mask.Width));
}

} // namespace

// The block size used by each case must agree with ScaleOf(Quality), which is 4, 3, 2 or 1. The
// size of Raster is not checked here, so a smaller one would be read past its end.
void ReduceRaster(const TConstRasterView& Raster, const TRasterView& Mask, TAAQuality Quality) {
    if (Mask.Empty())
        return;
    // There is no default branch: a value outside the enum leaves Mask unwritten.
    switch (Quality) {
    case aqHigh:
        ReduceBlocks4x4(Raster, Mask);
        break;
    case aqNormal:
        ReduceBlocks3x3Weighted(Raster, Mask);
        break;
    case aqLow:
        ReduceBlocks2x2(Raster, Mask);
        break;
    case aqNone:
    case aqBest:
        CopyRows(Raster, Mask);
        break;
    }
}
