// How much of each pixel of a picture layer's box its shape covers: all of
// it for a rectangle; for a circle (the ellipse inscribed in the box) and a
// rounded rectangle, the exact width covered on each of 16 rows a pixel, so
// that a pixel inside is fully covered, one outside not at all, and an edge
// pixel by its area.
#pragma once

#include "document/PictureLayer.h"

#include <cstdint>
#include <vector>

// A pixel fully covered; each of the 16 rows gives up to 256.
constexpr int32_t CoverageFull = 16 * 256;

class TShapeCoverage {
public:
    // Radius (pixels) is used by psRounded and held to half the shorter side.
    TShapeCoverage(TPictureShape Shape, int64_t Width, int64_t Height, double Radius);

    // Whether every pixel is fully covered.
    bool Full() const { return FShape == psRect; }
    // The coverage of Count pixels of row Y from column First.
    void Row(int64_t Y, int64_t First, int32_t Count, int32_t* Out);

private:
    // The covered span of the box's line at height Y (pixels from the top).
    void Span(double Y, double& Left, double& Right) const;

    TPictureShape FShape;
    double FWidth;
    double FHeight;
    double FRadius;
    std::vector<int32_t> FInner;
};
