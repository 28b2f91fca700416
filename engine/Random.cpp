/*
 * Steps a per-thread linear congruential seed, wrapping modulo 2^32, and scales it into a range.
 */
#include "engine/Random.h"

namespace {
thread_local uint32_t Seed = 0;
}

uint32_t Random(uint32_t Range) {
    Seed = Seed * 134775813u + 1u;
    return static_cast<uint32_t>((uint64_t(Seed) * Range) >> 32);
}

uint32_t RandSeed() {
    return Seed;
}

void SetRandSeed(uint32_t Value) {
    Seed = Value;
}
