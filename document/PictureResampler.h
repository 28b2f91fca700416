// Resampling a picture to another size in premultiplied work: an area
// average where it is made smaller (each source pixel counts by how much of
// it the drawn pixel covers), bilinear where it is made larger; separable,
// integer weights, and no rounding until the caller turns the sums into
// pixels, so that a faint pixel keeps its colour.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QImage;

// The weights of one axis sum to this for every drawn pixel.
constexpr int64_t ResampleOne = 1 << 14;

// The taps of one axis: drawn pixel I takes source pixels First[I] onwards
// with Weights[Start[I]] .. Weights[Start[I + 1] - 1].
struct TResampleAxis {
    std::vector<int32_t> First;
    std::vector<int32_t> Start;
    std::vector<int32_t> Weights;
    int32_t Size() const { return int32_t(First.size()); }
};

// Drawn pixels From .. To - 1 of a picture side of Source pixels drawn at
// Drawn pixels.
TResampleAxis ResampleAxis(int64_t Source, int64_t Drawn, int64_t From, int64_t To);

// Calls Take for each drawn row with four sums a pixel: red, green and blue
// times alpha, and alpha times 255, each times ResampleOne squared. Source
// is straight or premultiplied ARGB32 (any other format is converted).
void ResamplePremultiplied(const QImage& Source, const TResampleAxis& Columns,
                           const TResampleAxis& Rows,
                           const std::function<void(int32_t Row, const uint64_t* Sums)>& Take);
