// Size arithmetic of text masks: scaling extents down, widening italic text
// and the bounding box of a rotated text.
#pragma once

#include "platform/Types.h"

#include <cstddef>

// An extent measured at Scale times the size, in output pixels, rounded up.
TSize ScaleDownExtent(TSize Supersampled, int32_t Scale);

// Widens italic text by three tenths of its average character width.
int32_t WidenItalic(int32_t Width, size_t CodeUnits);

// The box of a Size box rotated by Angle radians (counter-clockwise on a
// screen whose y axis points down), and where the text's top-left reference
// point goes inside it so the rotated text sits centred.
struct TRotatedBox {
    TPoint Origin;
    TSize Size;
};
TRotatedBox RotatedBounds(TSize Size, double Angle);

// Bytes per mask row: the width rounded up to a multiple of 4.
constexpr int32_t AlignedStride(int32_t Width) {
    return ((Width + 3) / 4) * 4;
}
