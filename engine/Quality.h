// Anti-aliasing quality: the text is drawn at Scale times its size and every
// Scale x Scale block is reduced to one coverage byte.
#pragma once

#include <cstdint>

enum TAAQuality : uint8_t { aqHigh, aqNormal, aqLow, aqNone };

constexpr int32_t ScaleOf(TAAQuality Quality) {
    switch (Quality) {
    case aqHigh:
        return 4;
    case aqNormal:
        return 3;
    case aqLow:
        return 2;
    case aqNone:
        return 1;
    }
    return 1;
}
