// Anti-aliasing quality: the text is drawn at Scale times its size and every
// Scale x Scale block is reduced to one coverage byte; or, at best, drawn at
// its size with the font's own full anti-aliasing (256 levels of coverage,
// 255 where the letters are solid), for exact colours.
#pragma once

#include <cstdint>

enum TAAQuality : uint8_t { aqHigh, aqNormal, aqLow, aqNone, aqBest };

constexpr int32_t ScaleOf(TAAQuality Quality) {
    switch (Quality) {
    case aqHigh:
        return 4;
    case aqNormal:
        return 3;
    case aqLow:
        return 2;
    case aqNone:
    case aqBest:
        return 1;
    }
    return 1;
}
