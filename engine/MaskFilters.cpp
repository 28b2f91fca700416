// The mask filters: outline, blur, spray and the two mirrors. Neighbourhood
// filters read a copy made up front, so every output sees the values from
// before the pass.
#include "engine/MaskFilters.h"

#include "engine/Random.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int32_t Clamp(int32_t Value, int32_t Last) {
    return Value < 0 ? 0 : (Value > Last ? Last : Value);
}

} // namespace

std::unique_ptr<uint8_t[]> TTextMask::CopyBuffer() const {
    auto Copy = std::make_unique_for_overwrite<uint8_t[]>(BufferSize());
    std::memcpy(Copy.get(), FBuffer.get(), BufferSize());
    return Copy;
}

void TTextMask::Outline(int32_t Reach) {
    const int32_t R = std::max(Reach, 1);
    if (FWidth <= 2 * R || FHeight <= 2 * R)
        return;
    const auto Copy = CopyBuffer();
    const TRasterView Out = View();
    for (int32_t Y = R; Y < FHeight - R; ++Y) {
        const uint8_t* A = ScanLineOf(Y - R, Copy.get());
        const uint8_t* C = ScanLineOf(Y, Copy.get());
        const uint8_t* B = ScanLineOf(Y + R, Copy.get());
        uint8_t* Row = Out.Row(Y);
        for (int32_t X = R; X < FWidth - R; ++X) {
            const int32_t D1 = std::abs(B[X] - A[X]);
            const int32_t D2 = std::abs(C[X + R] - C[X - R]);
            const int32_t D3 = std::abs(B[X - R] - A[X + R]);
            const int32_t D4 = std::abs(B[X + R] - A[X - R]);
            Row[X] = static_cast<uint8_t>((D1 + D2 + D3 + D4) >> 2);
        }
    }
}

void TTextMask::Blur(uint8_t Strength, int32_t Passes) {
    if (Passes <= 1) {
        Blur(Strength);
        return;
    }
    const uint32_t Share = BlurShare(Strength);
    if (Share == 0 || FWidth <= 0 || FHeight <= 0)
        return;
    TTextMask Wide(nullptr);
    Wide.Assign(this);
    for (int32_t Pass = 0; Pass < Passes; ++Pass)
        Wide.Blur(100); // the full share: the mean itself
    for (int32_t Y = 0; Y < FHeight; ++Y) {
        uint8_t* Row = ScanLine(Y);
        const uint8_t* Mean = Wide.ScanLine(Y);
        for (int32_t X = 0; X < FWidth; ++X)
            Row[X] = BlurPixel(Row[X], Mean[X], Share);
    }
}

// The 5 x 5 sums come from running sums: a column sum of five rows kept per
// column and moved down one row at a time, then a five-wide window over those
// column sums moved along the row. Clamped coordinates repeat edge pixels.
void TTextMask::Blur(uint8_t Strength) {
    const uint32_t Share = BlurShare(Strength);
    if (Share == 0 || FWidth <= 0 || FHeight <= 0)
        return; // a share of 0 leaves every pixel as it is
    const auto Copy = CopyBuffer();
    const int32_t LastRow = FHeight - 1;
    const auto SourceRow = [&](int32_t Y) { return ScanLineOf(Clamp(Y, LastRow), Copy.get()); };

    // Columns[X + 2] is the five-row sum of column X; the two entries at each
    // end repeat the edge columns, so the window of column X is Columns[X .. X + 4].
    std::vector<uint32_t> Columns(size_t(FWidth) + 4, 0);
    uint32_t* Sums = Columns.data() + 2;
    for (int32_t Dy = -2; Dy <= 2; ++Dy) {
        const uint8_t* Row = SourceRow(Dy);
        for (int32_t X = 0; X < FWidth; ++X)
            Sums[X] += Row[X];
    }
    const TRasterView Out = View();
    for (int32_t Y = 0; Y < FHeight; ++Y) {
        if (Y > 0) {
            const uint8_t* Entering = SourceRow(Y + 2);
            const uint8_t* Leaving = SourceRow(Y - 3);
            for (int32_t X = 0; X < FWidth; ++X)
                Sums[X] += uint32_t(Entering[X]) - Leaving[X];
        }
        Columns[0] = Columns[1] = Sums[0];
        Columns[size_t(FWidth) + 2] = Columns[size_t(FWidth) + 3] = Sums[FWidth - 1];

        uint32_t Window = Columns[0] + Columns[1] + Columns[2] + Columns[3] + Columns[4];
        uint8_t* Row = Out.Row(Y);
        for (int32_t X = 0; X < FWidth; ++X) {
            Row[X] = BlurPixel(Row[X], MeanOf25(Window), Share);
            if (X + 1 < FWidth)
                Window += Columns[size_t(X) + 5] - Columns[size_t(X)];
        }
    }
}

void TTextMask::Spray(int32_t Range) {
    ScanLine(0); // a mask without rows raises before anything changes
    const TRasterView Mask = View();
    const int32_t LastRow = FHeight - 1;
    const int32_t LastColumn = FWidth - 1;
    for (int32_t I = 0; I < FHeight; ++I) {
        uint8_t* Row = Mask.Row(I);
        for (int32_t J = 0; J < FWidth; ++J) {
            const int32_t R = int32_t(Random(uint32_t(Range) + 1));
            const int32_t X = Clamp(J + R - int32_t(Random(uint32_t(2 * R))), LastColumn);
            const int32_t Y = Clamp(I + R - int32_t(Random(uint32_t(2 * R))), LastRow);
            Row[J] = Mask.Row(Y)[X];
        }
    }
}

void TTextMask::HorzMirror() {
    if (FWidth <= 0 || FHeight <= 0)
        return;
    const TRasterView Mask = View();
    for (int32_t Y = 0; Y < FHeight; ++Y) {
        uint8_t* Row = Mask.Row(Y);
        std::reverse(Row, Row + FWidth);
    }
}

void TTextMask::VertMirror() {
    if (FWidth <= 0 || FHeight <= 0)
        return;
    std::vector<uint8_t> Temporary(static_cast<size_t>(FRowStride));
    for (int32_t I = 0; I < FHeight / 2; ++I) {
        uint8_t* Top = ScanLine(I);
        uint8_t* Bottom = ScanLine(FHeight - 1 - I);
        std::memcpy(Temporary.data(), Top, Temporary.size());
        std::memcpy(Top, Bottom, Temporary.size());
        std::memcpy(Bottom, Temporary.data(), Temporary.size());
    }
}
