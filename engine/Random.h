// The process-wide pseudo-random generator shared by the spray filter and the
// noise fills. Its seed is 0 at start and never reseeded by the program, so
// every drawing continues the sequence of the one before, the same in every run.
#pragma once

#include <cstdint>

// A number from 0 to Range - 1; Random(0) returns 0 and still advances.
uint32_t Random(uint32_t Range);

// The current seed, and setting it: for tests and reproducible renders only.
uint32_t RandSeed();
void SetRandSeed(uint32_t Seed);
