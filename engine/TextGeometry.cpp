/*
 * Works out text sizes in whole pixels: scaled down, widened for italics, or as the box around
 * rotated text.
 */
#include "engine/TextGeometry.h"

#include "engine/PixelMath.h"

#include <algorithm>
#include <cmath>

TSize ScaleDownExtent(TSize Supersampled, int32_t Scale) {
    // Scale must be above 0. A width of 13 at scale 4 gives 16 / 4 = 4, so a partly filled last
    // pixel still counts.
    return TSize{(Supersampled.cx + Scale - 1) / Scale, (Supersampled.cy + Scale - 1) / Scale};
}

int32_t WidenItalic(int32_t Width, size_t CodeUnits) {
    // Empty text has no average width, and this keeps the division below from a zero divisor. A
    // width of 100 over 10 units gives 103.
    if (CodeUnits == 0)
        return Width;
    return Width + RoundHalfEven(double(Width) / double(CodeUnits) * 0.3);
}

TRotatedBox RotatedBounds(TSize Size, double Angle) {
    const double S = std::sin(-Angle);
    const double C = std::cos(-Angle);
    const double HalfW = Size.cx / 2.0;
    const double HalfH = Size.cy / 2.0;
    const double A = HalfW * C;
    const double B = HalfH * C;
    const double D = HalfW * S;
    const double E = HalfH * S;

    // The corners are relative to the box's centre, so half the box is added below to count from
    // its top-left. A 100 x 20 text at a quarter turn has its first corner at (-10, 50), a 20 x
    // 100 box and the origin (0, 100).
    const TPoint Corners[4] = {
        {RoundHalfEven(-A + E), RoundHalfEven(-D - B)}, // the rotated top-left corner
        {RoundHalfEven(A + E), RoundHalfEven(D - B)},
        {RoundHalfEven(-A - E), RoundHalfEven(-D + B)},
        {RoundHalfEven(A - E), RoundHalfEven(D + B)},
    };
    int32_t MinX = Corners[0].X, MaxX = Corners[0].X;
    int32_t MinY = Corners[0].Y, MaxY = Corners[0].Y;
    for (const TPoint& P : Corners) {
        MinX = std::min(MinX, P.X);
        MaxX = std::max(MaxX, P.X);
        MinY = std::min(MinY, P.Y);
        MaxY = std::max(MaxY, P.Y);
    }
    TRotatedBox Box;
    Box.Size = TSize{MaxX - MinX, MaxY - MinY};
    Box.Origin = TPoint{Box.Size.cx / 2 + Corners[0].X, Box.Size.cy / 2 + Corners[0].Y};
    return Box;
}
