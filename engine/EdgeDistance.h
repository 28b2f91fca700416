// Sub-pixel distances to the anti-aliased edge of a coverage mask: the
// anti-aliased Euclidean distance transform of Gustavson and Strand, in its
// vector-propagation form.
//
// Coverage reaches 254 in some qualities' masks, so 254 and 255 both count as
// fully covered. A pixel is inside when its coverage is at least half, as for
// the exact transform (DistanceTransform.h), so that a blurred mask keeps its
// edge where it always had it. The pixels on either side of that boundary are
// the seeds: for each, the edge's position inside its square is estimated
// from its coverage and the direction of the local gradient (a straight edge
// crossing the square with that coverage); the direction is then taken again
// from the line that best fits the edge points of the partial seeds around,
// which turns a piece by far less than the gradient's few degrees where the
// edge passes near a pixel's corner (a piece turned off stands out at one
// end, and far from the edge the nearest of many such pieces is always too
// near). Each piece runs across its pixel's square and ends where the square
// does. The nearest piece is then carried to every pixel by two sweeps over
// the raster, each pixel taking the nearest of the pieces its neighbours
// carry. Where the
// straight edges two pixels away meet at an angle inside a partial seed's
// square and cover it as that corner would, the seed's piece is the corner
// itself, so that a round band about a sharp corner keeps its radius (a
// straight edge through the corner pixel would cut it off). A fully covered or
// empty seed (a hard edge, as without anti-aliasing) has its edge on its side
// towards the other kind. Pixels beyond the raster count as empty.
//
// The result is signed, centre of the pixel to the edge: positive outside,
// negative inside. A raster without any edge gives NoEdge with the sign of
// its side.
#pragma once

#include "platform/RasterView.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

constexpr float NoEdge = 1e9f;

// The coverage level from which a pixel counts as fully covered.
constexpr uint8_t FullLevel = 254;

// Coverage byte as the styles read it: 254 counts as full.
inline uint32_t FullCoverage(uint8_t Coverage) {
    return Coverage >= FullLevel ? 255u : Coverage;
}

// Row-major, Width x Height values. Origin is where Coverage lies in a larger
// raster it was cut from: positions are reckoned in that raster's pixels, so
// that the floating-point sums are the ones the whole raster gives.
std::vector<float> SignedEdgeDistances(TConstRasterView Coverage, TPoint Origin = {});

// The distance from a pixel's centre to a straight edge crossing its square
// with the given coverage (0 .. 1), the edge's normal along (Gx, Gy):
// positive when the centre lies outside.
double EdgeOffset(double Coverage, double Gx, double Gy);

// The converse: the coverage (0 .. 1) of a pixel whose centre lies Offset
// outside a straight edge with its normal along (Gx, Gy). An edge at 45
// degrees reaches over 1.41 pixels, not over one.
double EdgeCoverage(double Offset, double Gx, double Gy);
