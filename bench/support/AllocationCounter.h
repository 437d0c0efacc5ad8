#pragma once

#include <cstdint>

// Counts every call of the global allocation functions in a benchmark program.
[[nodiscard]] std::uint64_t AllocationCount();
