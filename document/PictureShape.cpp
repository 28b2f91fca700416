/*
 * Measures how much of each pixel in a stretch of one row a rectangle, ellipse or rounded
 * rectangle covers. The constructor settles shape and radius; Row then takes 16 heights through
 * the pixel row, gets the covered interval of each from Span, clips it to the wanted columns and
 * adds it up. FInner is scratch space that Row refills on each call, so one object cannot serve
 * two threads at once.
 */
#include "document/PictureShape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t SubRows = 16;
constexpr int32_t SubRowFull = CoverageFull / SubRows;

int32_t Part(double Length) {
    return int32_t(std::lround(Length * SubRowFull));
}

} // namespace

TShapeCoverage::TShapeCoverage(TPictureShape Shape, int64_t Width, int64_t Height, double Radius)
    : FShape(Shape), FWidth(double(Width)), FHeight(double(Height)),
      FRadius(std::clamp(Radius, 0.0, std::min(FWidth, FHeight) / 2)) {
    // With no radius the corners are square, so Full() lets Row skip the sampling.
    if (FShape == psRounded && FRadius == 0)
        FShape = psRect;
}

void TShapeCoverage::Span(double Y, double& Left, double& Right) const {
    if (FShape == psCircle) {
        const double T = (Y - FHeight / 2) / (FHeight / 2);
        // At or beyond the ellipse's top and bottom the span is empty, which Row skips.
        const double Half = T * T < 1 ? FWidth / 2 * std::sqrt(1 - T * T) : 0;
        Left = FWidth / 2 - Half, Right = FWidth / 2 + Half;
        return;
    }
    // Rounded: the corner circles' centres lie Radius in from each side.
    const double Dy = Y < FRadius             ? FRadius - Y
                      : Y > FHeight - FRadius ? Y - (FHeight - FRadius)
                                              : 0;
    // With radius 10 and Y 2, Dy is 8 and the inset 10 - 6 = 4.
    const double Inset = FRadius - std::sqrt(std::max(0.0, FRadius * FRadius - Dy * Dy));
    Left = Inset, Right = FWidth - Inset;
}

void TShapeCoverage::Row(int64_t Y, int64_t First, int32_t Count, int32_t* Out) {
    if (Full()) {
        std::fill(Out, Out + Count, CoverageFull);
        return;
    }
    std::fill(Out, Out + Count, 0);
    // Whole pixels inside a sub-row's span are counted by their difference,
    // so a row costs its width once, not once a sub-row.
    FInner.assign(size_t(Count) + 1, 0);
    const int64_t End = First + Count;
    for (int32_t S = 0; S < SubRows; ++S) {
        double Left = 0, Right = 0;
        Span(double(Y) + (S + 0.5) / SubRows, Left, Right);
        Left = std::max(Left, double(First));
        Right = std::min(Right, double(End));
        if (Right <= Left)
            continue;
        const auto LeftPixel = int64_t(std::floor(Left));
        // A span ending exactly at 6.0 ends in pixel 5, not in an untouched pixel 6.
        const auto RightPixel = int64_t(std::ceil(Right)) - 1;
        if (LeftPixel == RightPixel) {
            Out[LeftPixel - First] += Part(Right - Left);
            continue;
        }
        Out[LeftPixel - First] += Part(double(LeftPixel + 1) - Left);
        Out[RightPixel - First] += Part(Right - double(RightPixel));
        // For a span from 2.25 to 5.5, pixel 2 gets 192 and pixel 5 gets 128; +256 at 3 and -256
        // at 5 give pixels 3 and 4 their 256 in the running sum.
        FInner[size_t(LeftPixel + 1 - First)] += SubRowFull;
        FInner[size_t(RightPixel - First)] -= SubRowFull;
    }
    int32_t Inner = 0;
    for (int32_t X = 0; X < Count; ++X) {
        Inner += FInner[size_t(X)];
        Out[X] += Inner;
    }
}
