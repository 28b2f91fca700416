#include "engine/StyleShape.h"

#include "engine/TextMask.h"

#include <cstring>

TStyleShape::TStyleShape(TConstRasterView Coverage, int32_t Margin)
    : FMargin(std::max(Margin, 0)), FWidth(std::max(Coverage.Width, 0) + 2 * FMargin),
      FHeight(std::max(Coverage.Height, 0) + 2 * FMargin),
      FCoverage(size_t(FWidth) * size_t(FHeight), 0) {
    for (int32_t Y = 0; Y < Coverage.Height; ++Y)
        std::memcpy(&FCoverage[size_t(Y + FMargin) * FWidth + FMargin], Coverage.Row(Y),
                    size_t(Coverage.Width));
}

const std::vector<float>& TStyleShape::EdgeDistances() {
    // An empty shape measures to nothing again, at no cost.
    if (FDistances.empty())
        FDistances = SignedEdgeDistances(Coverage());
    return FDistances;
}

void SizeLayerToShape(TTextMask& Layer, const TStyleShape& Shape) {
    Layer.SetSize(Shape.Width(), Shape.Height());
}
