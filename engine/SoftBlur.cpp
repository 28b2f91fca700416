#include "engine/SoftBlur.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Division by a window's size as a multiplication: with Scale = ceil(2^40 / n)
// the quotient is exact for every numerator below 2^24 while n <= 2^16.
struct TDivider {
    explicit TDivider(uint32_t Count)
        : Count(Count), Scale(((uint64_t(1) << 40) + Count - 1) / Count) {}
    uint8_t Mean(uint32_t Sum) const { return uint8_t((uint64_t(Sum + Count / 2) * Scale) >> 40); }
    uint32_t Count;
    uint64_t Scale;
};

// One row of the horizontal pass: a running sum over the window. Line holds
// the row with Radius pixels of Outside on either side.
void BlurRow(const uint8_t* Line, uint8_t* Out, int32_t Width, int32_t Radius,
             const TDivider& Divide) {
    uint32_t Sum = 0;
    for (int32_t K = 0; K < 2 * Radius; ++K)
        Sum += Line[K];
    for (int32_t X = 0; X < Width; ++X) {
        Sum += Line[X + 2 * Radius];
        Out[X] = Divide.Mean(Sum);
        Sum -= Line[X];
    }
}

} // namespace

std::array<int32_t, 3> SoftBlurRadii(int32_t Reach) {
    Reach = std::max(Reach, 0);
    const int32_t Base = Reach / 3, Rest = Reach % 3;
    return {Base + (Rest > 0 ? 1 : 0), Base + (Rest > 1 ? 1 : 0), Base};
}

void BoxBlur(TRasterView Raster, int32_t Radius, uint8_t Outside) {
    if (Radius <= 0 || Raster.Empty())
        return;
    const int32_t Width = Raster.Width, Height = Raster.Height;
    const TDivider Divide(uint32_t(2 * Radius + 1));
    std::vector<uint8_t> Line(size_t(Width) + 2 * size_t(Radius), Outside);
    for (int32_t Y = 0; Y < Height; ++Y) {
        uint8_t* Row = Raster.Row(Y);
        std::memcpy(Line.data() + Radius, Row, size_t(Width));
        BlurRow(Line.data(), Row, Width, Radius, Divide);
    }

    // Columns: one running sum per column, moved down a row at a time. A row
    // leaves the window Radius rows after it is overwritten, so the last
    // Radius + 1 rows of the pass's input are kept in a ring.
    const int32_t Kept = Radius + 1;
    std::vector<uint8_t> Ring(size_t(Kept) * size_t(Width));
    std::vector<uint32_t> Sums(size_t(Width), uint32_t(Outside) * uint32_t(Radius));
    for (int32_t Y = 0; Y < Radius && Y < Height; ++Y) {
        const uint8_t* Row = Raster.Row(Y);
        for (int32_t X = 0; X < Width; ++X)
            Sums[X] += Row[X];
    }
    if (Radius > Height)
        for (uint32_t& Sum : Sums)
            Sum += uint32_t(Outside) * uint32_t(Radius - Height);
    for (int32_t Y = 0; Y < Height; ++Y) {
        uint8_t* Row = Raster.Row(Y);
        uint8_t* Saved = &Ring[size_t(Y % Kept) * Width];
        const uint8_t* Entering = Y + Radius < Height ? Raster.Row(Y + Radius) : nullptr;
        // Row Y + Radius enters the window for row Y; row Y - Radius then
        // leaves it, already overwritten but kept in the ring.
        const uint8_t* Leaving =
            Y - Radius >= 0 ? &Ring[size_t((Y - Radius) % Kept) * Width] : nullptr;
        std::memcpy(Saved, Row, size_t(Width));
        for (int32_t X = 0; X < Width; ++X) {
            const uint32_t Sum = Sums[X] + (Entering != nullptr ? Entering[X] : Outside);
            Row[X] = Divide.Mean(Sum);
            Sums[X] = Sum - (Leaving != nullptr ? Leaving[X] : Outside);
        }
    }
}

void SoftBlur(TRasterView Raster, int32_t Reach, uint8_t Outside) {
    for (const int32_t Radius : SoftBlurRadii(Reach))
        BoxBlur(Raster, Radius, Outside);
}

namespace {

void BoxBlurField(float* Field, int32_t Width, int32_t Height, int32_t Radius, float Outside) {
    const float Share = 1.0f / float(2 * Radius + 1);
    std::vector<double> Line(size_t(Width) + 2 * size_t(Radius), Outside);
    for (int32_t Y = 0; Y < Height; ++Y) {
        float* Row = Field + size_t(Y) * Width;
        std::copy(Row, Row + Width, Line.begin() + Radius);
        double Sum = 0;
        for (int32_t K = 0; K < 2 * Radius + 1; ++K)
            Sum += Line[size_t(K)];
        for (int32_t X = 0; X < Width; ++X) {
            Row[X] = float(Sum) * Share;
            if (X + 1 < Width)
                Sum += Line[size_t(X) + 2 * Radius + 1] - Line[size_t(X)];
        }
    }
    std::vector<double> Sums(size_t(Width), double(Outside) * Radius);
    std::vector<float> Copy(Field, Field + size_t(Width) * Height);
    const auto Source = [&](int32_t Y, int32_t X) -> double {
        return Y < 0 || Y >= Height ? Outside : Copy[size_t(Y) * Width + X];
    };
    for (int32_t Y = 0; Y <= Radius; ++Y)
        for (int32_t X = 0; X < Width; ++X)
            Sums[size_t(X)] += Source(Y, X);
    for (int32_t Y = 0; Y < Height; ++Y) {
        float* Row = Field + size_t(Y) * Width;
        for (int32_t X = 0; X < Width; ++X) {
            Row[X] = float(Sums[size_t(X)]) * Share;
            Sums[size_t(X)] += Source(Y + Radius + 1, X) - Source(Y - Radius, X);
        }
    }
}

} // namespace

void SoftBlur(float* Field, int32_t Width, int32_t Height, int32_t Reach, float Outside) {
    if (Width <= 0 || Height <= 0)
        return;
    for (const int32_t Radius : SoftBlurRadii(Reach))
        if (Radius > 0)
            BoxBlurField(Field, Width, Height, Radius, Outside);
}
