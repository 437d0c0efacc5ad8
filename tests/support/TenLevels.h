#pragma once

#include <array>
#include <cstddef>

#include "leveltable/LevelTable.h"

// The game's nine levels and a tenth, in chapter 3, that the old save record has no members for:
// what a game that grows past the record looks like to the tests.
inline constexpr int TenthLevelScene = 10;

inline constexpr auto TenLevelRows = [] {
    std::array<LevelRow, LevelRows.size() + 1> rows{};
    for (std::size_t i = 0; i < LevelRows.size(); ++i)
        rows[i] = LevelRows[i];
    rows[LevelRows.size()] = {"c3l4", TenthLevelScene, 3, 9, false};
    return rows;
}();
