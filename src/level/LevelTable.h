#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "progress/GData.h"

// Where the progress store keeps one level's results.
struct LevelFields {
    bool* blackHeart = nullptr;
    bool* complete = nullptr;
    bool* allHearts = nullptr;
    bool* timeTrial = nullptr;
    float* time = nullptr;
};

// One level: its scene index, its chapter (from 1), the id of its black heart (an index into
// the run's black-heart state and the HUD's icons), whether its end screen can offer the
// dialog, and the store fields it records.
struct LevelRow {
    int scene = 0;
    int chapter = 0;
    int blackHeart = 0;
    bool dialog = false;
    LevelFields fields;
};

// Every level of the game, chapter by chapter in play order. A new level is one row here plus
// its scene generator's entry; `heartrun --levels` prints this table for the generators.
inline constexpr auto LevelRows = std::to_array<LevelRow>({
    {1,
     1,
     0,
     true,
     {&GData::firstBHearth, &GData::level1Complete, &GData::level1TotalHC, &GData::level1TimeLevelC,
      &GData::level1TimeC}},
    {2,
     1,
     1,
     true,
     {&GData::secondBHearth, &GData::level2Complete, &GData::level2TotalHC, &GData::level2TimeLevelC,
      &GData::level2TimeC}},
    {3,
     1,
     2,
     true,
     {&GData::thirdBHearth, &GData::level3Complete, &GData::level3TotalHC, &GData::level3TimeLevelC,
      &GData::level3TimeC}},
    {4,
     2,
     3,
     true,
     {&GData::firstBHearthC2, &GData::level1CompleteC2, &GData::level1TotalHC2, &GData::level1TimeLevelC2,
      &GData::level1TimeC2}},
    {5,
     2,
     4,
     true,
     {&GData::secondBHearthC2, &GData::level2CompleteC2, &GData::level2TotalHC2, &GData::level2TimeLevelC2,
      &GData::level2TimeC2}},
    {6,
     2,
     5,
     true,
     {&GData::thirdBHearthC2, &GData::level3CompleteC2, &GData::level3TotalHC2, &GData::level3TimeLevelC2,
      &GData::level3TimeC2}},
    {7,
     3,
     6,
     false,
     {&GData::firstBHearthC3, &GData::level1CompleteC3, &GData::level1TotalHC3, &GData::level1TimeLevelC3,
      &GData::level1TimeC3}},
    {8,
     3,
     7,
     false,
     {&GData::secondBHearthC3, &GData::level2CompleteC3, &GData::level2TotalHC3, &GData::level2TimeLevelC3,
      &GData::level2TimeC3}},
    {9,
     3,
     8,
     false,
     {&GData::thirdBHearthC3, &GData::level3CompleteC3, &GData::level3TotalHC3, &GData::level3TimeLevelC3,
      &GData::level3TimeC3}},
});

inline constexpr std::size_t LevelCount = LevelRows.size();

class LevelTable {
public:
    [[nodiscard]] static std::span<const LevelRow> Rows() { return LevelRows; }
    // Null for a scene index that is no level.
    [[nodiscard]] static const LevelRow* ByScene(int sceneIndex);
    // The black-heart id that a scene's float field names exactly; none for any other value.
    [[nodiscard]] static std::optional<std::size_t> BlackHeartSlot(float id);
    [[nodiscard]] static int ChapterCount();
    // The rows of one chapter (from 1), in play order; empty for a chapter that has none.
    [[nodiscard]] static std::span<const LevelRow> Chapter(int chapter);
    // The table as JSON, one row a line, with the store fields by name.
    [[nodiscard]] static std::string Json();
};

// Null for a scene index that is no level.
[[nodiscard]] const LevelFields* LevelFieldsFor(int sceneIndex);
// The stored black-heart flag of an id; null for an id no level has.
[[nodiscard]] bool* BlackHeartFlag(int id);
