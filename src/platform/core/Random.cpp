#include "platform/core/Random.h"

namespace {

// splitmix64: tiny, fast, and the same on every platform and standard library.
std::uint64_t state = 0x9E3779B97F4A7C15ull;

std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    state = seed;
}

int Random::Below(int bound) {
    if (bound <= 0)
        return 0;
    // Rejection keeps the result uniform for bounds that do not divide 2^64.
    const std::uint64_t range = static_cast<std::uint64_t>(bound);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t value = Next();
    while (value >= limit)
        value = Next();
    return static_cast<int>(value % range);
}
