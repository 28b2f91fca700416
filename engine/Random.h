// The pseudo-random generator shared by the spray filter and the noise fills.
// Each thread has its own seed, 0 at start: the window's drawings continue the
// sequence of the one before, the same in every run, and a renderer thread can
// start each design afresh (SetRandSeed(0)) without locks or interference.
#pragma once

#include <cstdint>

// A number from 0 to Range - 1; Random(0) returns 0 and still advances.
uint32_t Random(uint32_t Range);

// The current seed, and setting it: for tests and reproducible renders only.
uint32_t RandSeed();
void SetRandSeed(uint32_t Seed);
