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

// One row of the horizontal pass: a running sum over the window.
void BlurRow(const uint8_t* In, uint8_t* Out, int32_t Width, int32_t Radius, uint32_t Outside,
             const TDivider& Divide) {
    const auto At = [&](int32_t X) -> uint32_t { return X < 0 || X >= Width ? Outside : In[X]; };
    uint32_t Sum = 0;
    for (int32_t X = -Radius; X <= Radius; ++X)
        Sum += At(X);
    for (int32_t X = 0; X < Width; ++X) {
        Out[X] = Divide.Mean(Sum);
        Sum += At(X + Radius + 1);
        Sum -= At(X - Radius);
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
    std::unique_ptr<uint8_t[]> Line = std::make_unique_for_overwrite<uint8_t[]>(size_t(Width));
    for (int32_t Y = 0; Y < Height; ++Y) {
        uint8_t* Row = Raster.Row(Y);
        std::memcpy(Line.get(), Row, size_t(Width));
        BlurRow(Line.get(), Row, Width, Radius, Outside, Divide);
    }

    // Columns: one running sum per column, moved down a row at a time; the
    // rows leaving the window are read from a copy of the pass's input.
    const size_t Bytes = size_t(Width) * size_t(Height);
    std::unique_ptr<uint8_t[]> Copy = std::make_unique_for_overwrite<uint8_t[]>(Bytes);
    for (int32_t Y = 0; Y < Height; ++Y)
        std::memcpy(Copy.get() + size_t(Y) * Width, Raster.Row(Y), size_t(Width));
    const auto Source = [&](int32_t Y) { return Copy.get() + size_t(Y) * Width; };
    std::unique_ptr<uint32_t[]> Sums = std::make_unique<uint32_t[]>(size_t(Width));
    const auto AddRow = [&](int32_t Y, bool Adding) {
        if (Y < 0 || Y >= Height) {
            for (int32_t X = 0; X < Width; ++X)
                Sums[X] = Adding ? Sums[X] + Outside : Sums[X] - Outside;
            return;
        }
        const uint8_t* Row = Source(Y);
        if (Adding)
            for (int32_t X = 0; X < Width; ++X)
                Sums[X] += Row[X];
        else
            for (int32_t X = 0; X < Width; ++X)
                Sums[X] -= Row[X];
    };
    for (int32_t Y = -Radius; Y <= Radius; ++Y)
        AddRow(Y, true);
    for (int32_t Y = 0; Y < Height; ++Y) {
        uint8_t* Out = Raster.Row(Y);
        for (int32_t X = 0; X < Width; ++X)
            Out[X] = Divide.Mean(Sums[X]);
        AddRow(Y + Radius + 1, true);
        AddRow(Y - Radius, false);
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
