// TStyleShape: the text's coverage as the styles see it, with room around it
// for what they draw outside the letters, and the distance transforms the
// styles share, each computed once, on first use.
#pragma once

#include "engine/DistanceTransform.h"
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

    int32_t Margin() const { return FMargin; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    TConstRasterView Coverage() const {
        return TConstRasterView{FCoverage.data(), FWidth, FHeight, FWidth};
    }

    // Squared distances (see SquaredDistances) of at least this reach.
    const std::vector<uint32_t>& ToInside(int32_t Reach) { return Distances(dtToInside, Reach); }
    const std::vector<uint32_t>& ToOutside(int32_t Reach) { return Distances(dtToOutside, Reach); }

private:
    const std::vector<uint32_t>& Distances(TDistanceTarget Target, int32_t Reach);

    int32_t FMargin;
    int32_t FWidth;
    int32_t FHeight;
    std::vector<uint8_t> FCoverage;
    std::vector<uint32_t> FDistances[2];
    int32_t FReach[2] = {-1, -1};
};

// A table of coverage bytes by squared distance, 0 .. (Reach + 1)^2, so that
// the pixel loops look a value up instead of taking a square root.
template <class Curve> std::vector<uint8_t> CoverageByDistance(int32_t Reach, Curve&& Of) {
    const int64_t Last = (int64_t(Reach) + 1) * (int64_t(Reach) + 1);
    std::vector<uint8_t> Table(size_t(Last) + 1);
    for (int64_t D2 = 0; D2 <= Last; ++D2) {
        const double Value = Of(std::sqrt(double(D2)));
        Table[size_t(D2)] = uint8_t(std::lround(std::clamp(Value, 0.0, 1.0) * 255.0));
    }
    return Table;
}

// Sizes Layer to the shape.
void SizeLayerToShape(TTextMask& Layer, const TStyleShape& Shape);
