#pragma once

#include <cstdint>

// The only source of randomness: seedable, the same sequence on every platform.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // A uniform integer in [0, bound); 0 when bound <= 0.
    [[nodiscard]] static int Below(int bound);
};
