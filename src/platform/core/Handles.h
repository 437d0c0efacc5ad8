#pragma once

#include <cstdint>

// Small values that name a routine or an object without owning it. Each carries the
// generation of its slot, so a handle to something destroyed or finished reads empty.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 never names a live routine

    [[nodiscard]] bool IsSet() const { return generation != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};
