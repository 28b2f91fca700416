// TStyleShape: the text's coverage as the styles see it, with room around it
// for what they draw outside the letters, and the sub-pixel distances to its
// edge that the styles share, computed once, on first use.
#pragma once

#include "engine/EdgeDistance.h"
#include "platform/RasterView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class TTextMask;

class TStyleShape {
public:
    // Copies Coverage into the middle of a raster Margin pixels larger on
    // every side; the margin reads as no coverage.
    TStyleShape(TConstRasterView Coverage, int32_t Margin);
    // Area (cut to that raster) of the shape a whole coverage with this margin
    // gives, in that shape's pixels; Coverage is the part of the coverage
    // that lies with its top-left at CoverageAt there, and reads as none
    // beyond. Distances are reckoned in the whole shape's pixels.
    TStyleShape(TConstRasterView Coverage, TPoint CoverageAt, const TRect& Area, int32_t Margin);

    int32_t Margin() const { return FMargin; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Where this shape lies in the whole one: (0, 0) unless it is a part.
    TPoint Origin() const { return FOrigin; }
    TConstRasterView Coverage() const {
        return TConstRasterView{FCoverage.data(), FWidth, FHeight, FWidth};
    }

    // Signed distances to the edge (see SignedEdgeDistances).
    const std::vector<float>& EdgeDistances();

    // How much of the pixel at (X, Y) the shape whose edge lies Offset
    // further out than the text's covers (0 .. 1): as a straight edge at that
    // distance does, its normal the distances' gradient there, so a band's
    // edge is anti-aliased as a true edge at that angle is; on a ridge between
    // two edges, where the gradient holds no direction, a one-pixel ramp.
    double BandShare(int32_t X, int32_t Y, float Offset);

private:
    int32_t FMargin;
    int32_t FWidth;
    int32_t FHeight;
    TPoint FOrigin;
    std::vector<uint8_t> FCoverage;
    std::vector<float> FDistances;
};

// A share 0 .. 1 as a coverage byte, rounded.
inline uint8_t CoverageByte(float Share) {
    return uint8_t(std::clamp(Share, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Sizes Layer to the shape.
void SizeLayerToShape(TTextMask& Layer, const TStyleShape& Shape);
