// A view of a raster: first byte of row 0, size in pixels and the distance in
// bytes from one row to the next (negative for rows stored bottom-up).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

template <class Byte> struct TBasicRasterView {
    Byte* Bits = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    ptrdiff_t Stride = 0;

    Byte* Row(int32_t Y) const {
        assert(Y >= 0 && Y < Height);
        return Bits + Y * Stride;
    }
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

using TRasterView = TBasicRasterView<uint8_t>;
using TConstRasterView = TBasicRasterView<const uint8_t>;

inline TConstRasterView AsConst(const TRasterView& View) {
    return TConstRasterView{View.Bits, View.Width, View.Height, View.Stride};
}
