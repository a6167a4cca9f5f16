/*
 * Steps one shared 32-bit state and scales it to a range, so the order of calls decides which
 * value each gets.
 */
#include "Random.h"

namespace Random {

std::uint32_t RandomSeed = 0;

std::int32_t RandomBelow(std::int32_t n) {
    RandomSeed = RandomSeed * 134775813u + 1u;
    // The product's high half is the result: state 0x80000000 with n = 6 gives 3.
    return static_cast<std::int32_t>(
        (static_cast<std::uint64_t>(RandomSeed) * static_cast<std::uint32_t>(n)) >> 32);
}

std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi) {
    return lo + RandomBelow(hi - lo);
}

}  // namespace Random
