// The run's fixed pseudo-random sequence: a linear congruential generator that starts
// from 0 in every run, so every run draws the same values.
#pragma once

#include <cstdint>

namespace Random {

extern std::uint32_t RandomSeed;

// An integer from 0 to n - 1, for n >= 1; advances RandomSeed by one step.
std::int32_t RandomBelow(std::int32_t n);

// An integer from lo to hi - 1, for lo < hi.
std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi);

}  // namespace Random
