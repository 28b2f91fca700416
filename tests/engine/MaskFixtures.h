// Small hand-made masks and bitmaps for the engine tests.
#pragma once

#include "engine/TextMask.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <initializer_list>
#include <vector>

// Gives Mask the rows listed, top row first.
inline void FillMask(TTextMask& Mask, std::initializer_list<std::vector<uint8_t>> Rows) {
    const int32_t Height = int32_t(Rows.size());
    const int32_t Width = Height > 0 ? int32_t(Rows.begin()->size()) : 0;
    Mask.SetSize(Width, Height);
    int32_t Y = 0;
    for (const std::vector<uint8_t>& Row : Rows) {
        uint8_t* Line = Mask.ScanLine(Y++);
        for (int32_t X = 0; X < Width; ++X)
            Line[X] = Row[size_t(X)];
    }
}

// A 24-bit bitmap of one colour.
inline void FillBitmap(TBitmap& Bitmap, int32_t Width, int32_t Height, TColor Color) {
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas().Brush().SetStyle(bsSolid);
    Bitmap.Canvas().Brush().SetColor(Color);
    Bitmap.Canvas().FillRect(Rect(0, 0, Width, Height));
}

// Blue, green, red of pixel (X, Y).
struct TBgr {
    uint8_t B, G, R;
    friend bool operator==(const TBgr&, const TBgr&) = default;
};
inline TBgr PixelAt(const TBitmap& Bitmap, int32_t X, int32_t Y) {
    const uint8_t* P = Bitmap.ScanLine(Y) + X * 3;
    return TBgr{P[0], P[1], P[2]};
}
inline std::ostream& operator<<(std::ostream& Out, const TBgr& P) {
    return Out << "(" << int(P.B) << "," << int(P.G) << "," << int(P.R) << ")";
}
