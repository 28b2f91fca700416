// Shapes known exactly, a disc and a square, for measuring the styles'
// edges: their coverage masks at a chosen sampling, their signed distances,
// and the exact coverage of any band around them, supersampled, against which
// a layer's edge is scored as the mean alpha error over the edge's pixels.
#pragma once

#include "platform/RasterView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TAnalyticShape {
    // Signed distance from (X, Y) to the edge, negative inside.
    std::function<double(double, double)> Distance;
    std::string Name;
};

inline TAnalyticShape AnalyticDisc(double Cx, double Cy, double Radius) {
    return {[=](double X, double Y) { return std::hypot(X - Cx, Y - Cy) - Radius; }, "disc"};
}

// A square of side Side centred on (Cx, Cy); outside its corners the
// distance is to the corner point.
inline TAnalyticShape AnalyticSquare(double Cx, double Cy, double Side) {
    return {[=](double X, double Y) {
                const double Dx = std::abs(X - Cx) - Side / 2, Dy = std::abs(Y - Cy) - Side / 2;
                const double Out = std::hypot(std::max(Dx, 0.0), std::max(Dy, 0.0));
                return Out + std::min(std::max(Dx, Dy), 0.0);
            },
            "square"};
}

// A raster of bytes owned by the test, rows top first.
struct TByteRaster {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Bytes;
    TByteRaster(int32_t W, int32_t H, uint8_t Value = 0)
        : Width(W), Height(H), Bytes(size_t(W) * size_t(H), Value) {}
    uint8_t& At(int32_t X, int32_t Y) { return Bytes[size_t(Y) * size_t(Width) + size_t(X)]; }
    uint8_t At(int32_t X, int32_t Y) const { return Bytes[size_t(Y) * size_t(Width) + size_t(X)]; }
    TRasterView View() { return TRasterView{Bytes.data(), Width, Height, Width}; }
    TConstRasterView View() const { return TConstRasterView{Bytes.data(), Width, Height, Width}; }
};

// Each pixel's share of Samples x Samples points whose signed distance lies
// in [From, To], as a byte: 255 * inside / total, rounded down as the masks'
// block sums are.
inline TByteRaster SampledBand(const TAnalyticShape& Shape, int32_t W, int32_t H, double From,
                               double To, int32_t Samples) {
    TByteRaster Result(W, H);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X) {
            int32_t Inside = 0;
            for (int32_t Sy = 0; Sy < Samples; ++Sy)
                for (int32_t Sx = 0; Sx < Samples; ++Sx) {
                    const double D = Shape.Distance(X + (Sx + 0.5) / Samples - 0.5,
                                                    Y + (Sy + 0.5) / Samples - 0.5);
                    Inside += D >= From && D <= To;
                }
            Result.At(X, Y) = uint8_t(255 * Inside / (Samples * Samples));
        }
    return Result;
}

// The shape's own coverage, as a mask of Samples x Samples points per pixel.
inline TByteRaster SampledShape(const TAnalyticShape& Shape, int32_t W, int32_t H,
                                int32_t Samples) {
    return SampledBand(Shape, W, H, -1e9, 0, Samples);
}

// The mean absolute difference over the pixels that the reference covers in
// part (its edge), 0 .. 255.
inline double MeanEdgeError(const TByteRaster& Reference, TConstRasterView Layer) {
    double Sum = 0;
    int32_t Count = 0;
    for (int32_t Y = 0; Y < Reference.Height; ++Y)
        for (int32_t X = 0; X < Reference.Width; ++X) {
            const int32_t R = Reference.At(X, Y);
            if (R == 0 || R == 255)
                continue;
            Sum += std::abs(R - int32_t(Layer.Row(Y)[X]));
            ++Count;
        }
    return Count > 0 ? Sum / Count : 0;
}
