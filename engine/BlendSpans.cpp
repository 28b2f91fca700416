/*
 * Blends one row of a solid colour or a foreground row onto 24-bit pixels, as strongly as a
 * coverage mask and an alpha say. A caller first makes a table that turns coverage into weight,
 * then passes it with each row; the loops share ForEachWeightedPixel, which visits only pixels
 * with some weight. The plain functions mix with MixChannel, the Rounded one with its own exact
 * arithmetic and a blend mode.
 */
#include "engine/BlendSpans.h"

#include "engine/PixelMath.h"

#include <algorithm>
#include <cstring>

namespace {

// Copying the bytes into a word lets the mask start at any address, without an aligned read.
inline bool EightUncovered(const uint8_t* Mask) {
    uint64_t Word;
    std::memcpy(&Word, Mask, sizeof Word);
    return Word == 0;
}

// Calls Blend(index, weight) for every pixel of non-zero weight. Text masks
// are mostly empty, so eight uncovered pixels are skipped at a time.
template <class Blend>
inline void ForEachWeightedPixel(const uint8_t* Mask, int32_t Width, const TWeightTable& Weights,
                                 Blend&& BlendPixel) {
    int32_t I = 0;
    while (I < Width) {
        // The width test keeps the eight-byte read inside the row; a shorter tail goes pixel by
        // pixel. The skip never looks at the table, so it counts on coverage 0 having weight 0.
        if (I + 8 <= Width && EightUncovered(Mask + I)) {
            I += 8;
            continue;
        }
        const uint32_t W = Weights[Mask[I]];
        if (W != 0)
            BlendPixel(I, W);
        ++I;
    }
}

} // namespace

TWeightTable MakeWeightTable(uint32_t Alpha) {
    const uint32_t Factor = AlphaFactor(Alpha);
    TWeightTable Weights{};
    for (uint32_t Coverage = 0; Coverage < 256; ++Coverage)
        Weights[Coverage] = static_cast<uint8_t>(WeightOf(Coverage, Factor));
    return Weights;
}

void BlendSolidThroughMask(uint8_t* Dest, const uint8_t* Mask, int32_t Width,
                           const TWeightTable& Weights, uint8_t Blue, uint8_t Green, uint8_t Red) {
    ForEachWeightedPixel(Mask, Width, Weights, [=](int32_t I, uint32_t W) {
        uint8_t* P = Dest + I * 3;
        if (W == 255) {
            P[0] = Blue;
            P[1] = Green;
            P[2] = Red;
        } else {
            P[0] = MixChannel(P[0], Blue, W);
            P[1] = MixChannel(P[1], Green, W);
            P[2] = MixChannel(P[2], Red, W);
        }
    });
}

TWeightTable MakeRoundedWeightTable(uint32_t Alpha) {
    // Alpha is a percentage; above 100 the weights would no longer fit a byte. Coverage 128 at 50
    // percent gives (6400 + 50) / 100 = 64.
    Alpha = std::min<uint32_t>(Alpha, 100);
    TWeightTable Weights{};
    for (uint32_t Coverage = 0; Coverage < 256; ++Coverage)
        Weights[Coverage] = static_cast<uint8_t>((Coverage * Alpha + 50) / 100);
    return Weights;
}

namespace {

// The colour met, times 255: exact, so that the mix rounds only once.
template <TBlendMode Mode> inline uint32_t Met255(uint32_t P, uint32_t S) {
    // Screening 200 over 100 gives 65025 - 155 * 55 = 56500, about 221.6 once divided by 255.
    if constexpr (Mode == bmScreen)
        return 255 * 255 - (255 - P) * (255 - S);
    else if constexpr (Mode == bmMultiply)
        return P * S;
    else
        return S * 255;
}

template <TBlendMode Mode>
void BlendRounded(uint8_t* Dest, const uint8_t* Mask, int32_t Width, const TWeightTable& Weights,
                  uint8_t Blue, uint8_t Green, uint8_t Red) {
    const auto Mix = [](uint32_t P, uint32_t S, uint32_t W) {
        // Both terms carry a factor of 255 * 255 = 65025, and adding 32512, half of it, rounds to
        // the nearest. The sum stays below 17 million, well within 32 bits. Normal 200 over 0 at
        // weight 128 gives 6560512 / 65025 = 100.
        return static_cast<uint8_t>((P * 255 * (255 - W) + Met255<Mode>(P, S) * W + 32512) / 65025);
    };
    ForEachWeightedPixel(Mask, Width, Weights, [=](int32_t I, uint32_t W) {
        uint8_t* P = Dest + I * 3;
        // Screen and multiply depend on the pixel below even at full weight, so only normal may
        // take this short cut.
        if constexpr (Mode == bmNormal) {
            // Fully weighted, the mix rounds to the colour itself.
            if (W == 255) {
                P[0] = Blue;
                P[1] = Green;
                P[2] = Red;
                return;
            }
        }
        P[0] = Mix(P[0], Blue, W);
        P[1] = Mix(P[1], Green, W);
        P[2] = Mix(P[2], Red, W);
    });
}

} // namespace

void BlendSolidThroughMaskRounded(uint8_t* Dest, const uint8_t* Mask, int32_t Width,
                                  const TWeightTable& Weights, TBlendMode Mode, uint8_t Blue,
                                  uint8_t Green, uint8_t Red) {
    // The mode is chosen once a row, so the pixel loop carries no test for it.
    switch (Mode) {
    case bmNormal:
        BlendRounded<bmNormal>(Dest, Mask, Width, Weights, Blue, Green, Red);
        break;
    case bmScreen:
        BlendRounded<bmScreen>(Dest, Mask, Width, Weights, Blue, Green, Red);
        break;
    case bmMultiply:
        BlendRounded<bmMultiply>(Dest, Mask, Width, Weights, Blue, Green, Red);
        break;
    }
}

// Fore is read at the same index as Dest and Mask, so all three must start at the same pixel.
void BlendForegroundThroughMask(uint8_t* Dest, const uint8_t* Mask, const uint8_t* Fore,
                                int32_t Width, const TWeightTable& Weights) {
    ForEachWeightedPixel(Mask, Width, Weights, [=](int32_t I, uint32_t W) {
        uint8_t* P = Dest + I * 3;
        const uint8_t* F = Fore + I * 3;
        if (W == 255) {
            P[0] = F[0];
            P[1] = F[1];
            P[2] = F[2];
        } else {
            P[0] = MixChannel(P[0], F[0], W);
            P[1] = MixChannel(P[1], F[1], W);
            P[2] = MixChannel(P[2], F[2], W);
        }
    });
}
