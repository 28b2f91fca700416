// The engine's arithmetic: rounding, alpha factors and channel mixing.
#pragma once

#include <cmath>
#include <cstdint>

// Nearest integer, ties to even, independent of the floating-point mode.
inline int32_t RoundHalfEven(double Value) {
    const double Floor = std::floor(Value);
    const double Fraction = Value - Floor;
    double Result = Floor;
    if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Floor, 2.0) != 0.0))
        Result = Floor + 1.0;
    return static_cast<int32_t>(Result);
}

// Alpha in percent as a factor over 256: 0 for 0, 256 for 100. An alpha above
// 100 counts as 100, so a weight never exceeds 255.
constexpr uint32_t AlphaFactor(uint32_t Alpha) {
    return (Alpha > 100 ? 100u : Alpha) * 256u / 100u;
}

// Weight of coverage byte Coverage at an alpha factor: 0 to 255.
constexpr uint32_t WeightOf(uint32_t Coverage, uint32_t Factor) {
    return (Coverage * Factor) >> 8;
}

// Moves channel P towards S by Weight / 256, rounding towards minus infinity,
// so the result always lies between P and S.
constexpr uint8_t MixChannel(uint8_t P, uint8_t S, uint32_t Weight) {
    const int32_t Delta = int32_t(S) - int32_t(P);
    return static_cast<uint8_t>(int32_t(P) + ((Delta * int32_t(Weight)) >> 8));
}
