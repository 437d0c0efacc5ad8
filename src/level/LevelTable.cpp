#include "level/LevelTable.h"

#include <array>

#include "progress/GData.h"

namespace {

const std::array<LevelFields, 9> levels = {{
    {&GData::firstBHearth, &GData::level1Complete, &GData::level1TotalHC, &GData::level1TimeLevelC,
     &GData::level1TimeC},
    {&GData::secondBHearth, &GData::level2Complete, &GData::level2TotalHC, &GData::level2TimeLevelC,
     &GData::level2TimeC},
    {&GData::thirdBHearth, &GData::level3Complete, &GData::level3TotalHC, &GData::level3TimeLevelC,
     &GData::level3TimeC},
    {&GData::firstBHearthC2, &GData::level1CompleteC2, &GData::level1TotalHC2, &GData::level1TimeLevelC2,
     &GData::level1TimeC2},
    {&GData::secondBHearthC2, &GData::level2CompleteC2, &GData::level2TotalHC2, &GData::level2TimeLevelC2,
     &GData::level2TimeC2},
    {&GData::thirdBHearthC2, &GData::level3CompleteC2, &GData::level3TotalHC2, &GData::level3TimeLevelC2,
     &GData::level3TimeC2},
    {&GData::firstBHearthC3, &GData::level1CompleteC3, &GData::level1TotalHC3, &GData::level1TimeLevelC3,
     &GData::level1TimeC3},
    {&GData::secondBHearthC3, &GData::level2CompleteC3, &GData::level2TotalHC3, &GData::level2TimeLevelC3,
     &GData::level2TimeC3},
    {&GData::thirdBHearthC3, &GData::level3CompleteC3, &GData::level3TotalHC3, &GData::level3TimeLevelC3,
     &GData::level3TimeC3},
}};

}  // namespace

const LevelFields* LevelFieldsFor(int sceneIndex) {
    if (sceneIndex < 1 || sceneIndex > 9)
        return nullptr;
    return &levels[static_cast<std::size_t>(sceneIndex - 1)];
}

bool* BlackHeartFlag(int id) {
    const LevelFields* fields = LevelFieldsFor(id + 1);
    return fields != nullptr ? fields->blackHeart : nullptr;
}
