#pragma once

#include <span>
#include <string_view>

#include "progress/SaveData.h"

// The old save record's members for one level, by the level's key, with the names the run
// report has always given them. The one place the record and the per-level store meet.
struct LegacyLevel {
    std::string_view key;
    bool SaveData::*blackHeart;
    bool SaveData::*complete;
    bool SaveData::*allHearts;
    bool SaveData::*timeTrial;
    float SaveData::*time;
    const char* blackHeartName;
    const char* completeName;
    const char* allHeartsName;
    const char* timeTrialName;
    const char* timeName;
};

// In the record's order: chapter by chapter, three levels each.
[[nodiscard]] std::span<const LegacyLevel> LegacyLevels();
// Null for a key the record has no members for.
[[nodiscard]] const LegacyLevel* LegacyLevelFor(std::string_view key);
