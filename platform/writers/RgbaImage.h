// TRgbaImage: a picture with straight (not premultiplied) alpha, four bytes a
// pixel in the order red, green, blue, alpha, rows top-down without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRgbaImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;

    TRgbaImage() = default;
    TRgbaImage(int32_t W, int32_t H) : Width(W), Height(H), Pixels(size_t(W) * size_t(H) * 4) {}
    bool Empty() const { return Width <= 0 || Height <= 0; }
    uint8_t* Row(int32_t Y) { return Pixels.data() + size_t(Y) * size_t(Width) * 4; }
    const uint8_t* Row(int32_t Y) const { return Pixels.data() + size_t(Y) * size_t(Width) * 4; }
};
