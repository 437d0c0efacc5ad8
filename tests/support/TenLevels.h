#pragma once

#include <array>

#include "level/LevelTable.h"

// The game's nine levels and a tenth, in chapter 3, that the old save record has no members for:
// what a game that grows past the record looks like to the tests.
inline constexpr int TenthLevelScene = 10;

inline constexpr auto TenLevelRows = std::to_array<LevelRow>({
    {"c1l1", 1, 1, 0, true},
    {"c1l2", 2, 1, 1, true},
    {"c1l3", 3, 1, 2, true},
    {"c2l1", 4, 2, 3, true},
    {"c2l2", 5, 2, 4, true},
    {"c2l3", 6, 2, 5, true},
    {"c3l1", 7, 3, 6, false},
    {"c3l2", 8, 3, 7, false},
    {"c3l3", 9, 3, 8, false},
    {"c3l4", TenthLevelScene, 3, 9, false},
});
