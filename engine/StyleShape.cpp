/*
 * Keeps a private copy of the coverage and works out how much of a pixel a shifted edge covers.
 * The constructors only fill the copy; the first BandShare or EdgeDistances call measures it, and
 * later calls reuse the result. That holds because the coverage never changes after construction.
 */
#include "engine/StyleShape.h"

#include "engine/TextMask.h"

#include <cstring>

// FCoverage is sized from the members declared before it, so their order in the class matters. A
// coverage 10 wide with margin 3 gives 16 columns, the copy starting at column 3.
TStyleShape::TStyleShape(TConstRasterView Coverage, int32_t Margin)
    : FMargin(std::max(Margin, 0)), FWidth(std::max(Coverage.Width, 0) + 2 * FMargin),
      FHeight(std::max(Coverage.Height, 0) + 2 * FMargin),
      FCoverage(size_t(FWidth) * size_t(FHeight), 0) {
    for (int32_t Y = 0; Y < Coverage.Height; ++Y)
        std::memcpy(&FCoverage[size_t(Y + FMargin) * FWidth + FMargin], Coverage.Row(Y),
                    size_t(Coverage.Width));
}

TStyleShape::TStyleShape(TConstRasterView Coverage, TPoint CoverageAt, const TRect& Area,
                         int32_t Margin)
    : FMargin(std::max(Margin, 0)), FWidth(std::max(Area.Width(), 0)),
      FHeight(std::max(Area.Height(), 0)), FOrigin{Area.Left, Area.Top},
      FCoverage(size_t(FWidth) * size_t(FHeight), 0) {
    // The coverage's columns and rows that lie in the area.
    const int32_t Left = std::max(CoverageAt.X, Area.Left);
    const int32_t Right = std::min(CoverageAt.X + Coverage.Width, Area.Left + FWidth);
    const int32_t Top = std::max(CoverageAt.Y, Area.Top);
    const int32_t Bottom = std::min(CoverageAt.Y + Coverage.Height, Area.Top + FHeight);
    // Without overlap Right - Left can be negative and would become a huge size_t, so the loop
    // also tests Left < Right.
    for (int32_t Y = Top; Y < Bottom && Left < Right; ++Y)
        std::memcpy(&FCoverage[size_t(Y - Area.Top) * FWidth + size_t(Left - Area.Left)],
                    Coverage.Row(Y - CoverageAt.Y) + (Left - CoverageAt.X), size_t(Right - Left));
}

const std::vector<float>& TStyleShape::EdgeDistances() {
    // An empty shape measures to nothing again, at no cost.
    if (FDistances.empty())
        FDistances = SignedEdgeDistances(Coverage(), FOrigin);
    return FDistances;
}

// X and Y must lie inside the shape, as the index is not checked.
double TStyleShape::BandShare(int32_t X, int32_t Y, float Offset) {
    const std::vector<float>& Distances = EdgeDistances();
    const size_t I = size_t(Y) * size_t(FWidth) + size_t(X);
    // Positive means outside the shifted edge: distance 2.25 with Offset 2 leaves 0.25, which the
    // ramp turns into a share of 0.25.
    const double Beyond = double(Distances[I]) - double(Offset);
    // No edge at any angle reaches further than half a diagonal.
    if (Beyond >= 0.71)
        return 0;
    if (Beyond <= -0.71)
        return 1;
    // At the raster's border the pixel stands in for its missing neighbour, keeping the index in
    // range.
    const size_t Left = X > 0 ? I - 1 : I, Right = X + 1 < FWidth ? I + 1 : I;
    const size_t Up = Y > 0 ? I - size_t(FWidth) : I,
                 Down = Y + 1 < FHeight ? I + size_t(FWidth) : I;
    const double Gx = double(Distances[Right]) - Distances[Left];
    const double Gy = double(Distances[Down]) - Distances[Up];
    // Distances grow by one a pixel, two across the centre, except on a ridge.
    return Gx * Gx + Gy * Gy < 2.5 ? std::clamp(0.5 - Beyond, 0.0, 1.0)
                                   : EdgeCoverage(Beyond, Gx, Gy);
}

void SizeLayerToShape(TTextMask& Layer, const TStyleShape& Shape) {
    Layer.SetSize(Shape.Width(), Shape.Height());
}
