#include "progress/LegacyLevels.h"

#include <array>

namespace {

using S = SaveData;

constexpr std::array<LegacyLevel, 9> Levels = {{
    {"c1l1", &S::b1h, &S::level1C, &S::level1THC, &S::level1TLC, &S::level1TC, "firstBHearth",
     "level1Complete", "level1TotalHC", "level1TimeLevelC", "level1TimeC"},
    {"c1l2", &S::b2h, &S::level2C, &S::level2THC, &S::level2TLC, &S::level2TC, "secondBHearth",
     "level2Complete", "level2TotalHC", "level2TimeLevelC", "level2TimeC"},
    {"c1l3", &S::b3h, &S::level3C, &S::level3THC, &S::level3TLC, &S::level3TC, "thirdBHearth",
     "level3Complete", "level3TotalHC", "level3TimeLevelC", "level3TimeC"},
    {"c2l1", &S::b1h2, &S::level1C2, &S::level1THC2, &S::level1TLC2, &S::level1TC2, "firstBHearthC2",
     "level1CompleteC2", "level1TotalHC2", "level1TimeLevelC2", "level1TimeC2"},
    {"c2l2", &S::b2h2, &S::level2C2, &S::level2THC2, &S::level2TLC2, &S::level2TC2, "secondBHearthC2",
     "level2CompleteC2", "level2TotalHC2", "level2TimeLevelC2", "level2TimeC2"},
    {"c2l3", &S::b3h2, &S::level3C2, &S::level3THC2, &S::level3TLC2, &S::level3TC2, "thirdBHearthC2",
     "level3CompleteC2", "level3TotalHC2", "level3TimeLevelC2", "level3TimeC2"},
    {"c3l1", &S::b1h3, &S::level1C3, &S::level1THC3, &S::level1TLC3, &S::level1TC3, "firstBHearthC3",
     "level1CompleteC3", "level1TotalHC3", "level1TimeLevelC3", "level1TimeC3"},
    {"c3l2", &S::b2h3, &S::level2C3, &S::level2THC3, &S::level2TLC3, &S::level2TC3, "secondBHearthC3",
     "level2CompleteC3", "level2TotalHC3", "level2TimeLevelC3", "level2TimeC3"},
    {"c3l3", &S::b3h3, &S::level3C3, &S::level3THC3, &S::level3TLC3, &S::level3TC3, "thirdBHearthC3",
     "level3CompleteC3", "level3TotalHC3", "level3TimeLevelC3", "level3TimeC3"},
}};

}  // namespace

std::span<const LegacyLevel> LegacyLevels() {
    return Levels;
}

const LegacyLevel* LegacyLevelFor(std::string_view key) {
    for (const LegacyLevel& level : Levels) {
        if (level.key == key)
            return &level;
    }
    return nullptr;
}
