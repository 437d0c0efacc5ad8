#include "progress/GData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "progress/JsonText.h"
#include "progress/LegacyLevels.h"
#include "progress/Save.h"
#include "progress/SaveData.h"

namespace {

// The store's own members the record holds, one table for both directions so saving and
// loading can never disagree on a field. The record spells three of them differently;
// blackH has no field. The levels' members map through LegacyLevels.
template <class Record, class Fn>
void ForEachMapping(Record& data, Fn fn) {
    fn(data.level1T, GData::level1Tutorial);
    fn(data.corazonesTotal, GData::totalCorazones);
    fn(data.canBoost, GData::canBoost);
    fn(data.canUseMagnet, GData::canUseMagnet);
    fn(data.permaMagnet, GData::permaMagnet);
    fn(data.shieldCount, GData::shieldCount);
    fn(data.PermaBoost, GData::PermanBoost);
}

template <class Fn>
void ForEachField(Fn fn) {
    fn("totalCorazones", GData::totalCorazones);
    fn("level1Tutorial", GData::level1Tutorial);
    fn("canBoost", GData::canBoost);
    fn("canUseMagnet", GData::canUseMagnet);
    fn("permaMagnet", GData::permaMagnet);
    fn("shieldCount", GData::shieldCount);
    fn("PermanBoost", GData::PermanBoost);
}

// A level's members of the record beside its entry in the store, one list for both directions
// as above.
template <class Record, class Level, class Fn>
void ForEachLevelMapping(Record& data, const LegacyLevel& legacy, Level& level, Fn fn) {
    fn(data.*legacy.blackHeart, level.blackHeart);
    fn(data.*legacy.complete, level.complete);
    fn(data.*legacy.allHearts, level.allHearts);
    fn(data.*legacy.timeTrial, level.timeTrial);
    fn(data.*legacy.time, level.time);
}

// A level the record knows but the table lacks (a test's table) reads as nothing stored.
LevelProgress* StoredLevel(const LegacyLevel& legacy) {
    const std::optional<std::size_t> index = LevelTable::IndexOfKey(legacy.key);
    return index ? &GData::Level(*index) : nullptr;
}

}  // namespace

// Since the store is static, creating another GData loads again and overwrites unsaved changes
// whenever a save can be read.
void GData::OnCreate() {
    LoadGame();
}

bool GData::AllHeartsCap(int chapter) {
    const std::span<const LevelRow> rows = LevelTable::Chapter(chapter);
    return std::all_of(rows.begin(), rows.end(),
                       [](const LevelRow& row) { return GData::Level(row).blackHeart; });
}
bool GData::AllHeartsAllCaps() {
    for (int chapter = 1; chapter <= LevelTable::ChapterCount(); ++chapter) {
        if (!AllHeartsCap(chapter))
            return false;
    }
    return true;
}
bool GData::Shield() {
    return shieldCount > 0;
}

void GData::BankHearts(int hearts) {
    // A total near the limit (an edited save) must stay the most it can be, never wrap negative.
    constexpr std::int64_t Most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t Least = std::numeric_limits<std::int32_t>::min();
    // Added in 64 bits because the sum could overflow an int before it is clamped. A total of
    // 2147483600 plus 100 gives 2147483700, which is stored as 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(totalCorazones) + hearts;
    totalCorazones = static_cast<int>(std::clamp(sum, Least, Most));
}

void GData::SaveGame() {
    if (const Status saved = Save::SaveAll(); !saved) {
        // A run's report must show the save that did not land, not just lack one.
        EventLog::Record("save_failed", saved.Error());
        return;
    }
    Log::Info("progress", "Saved");
    EventLog::Record("save");
}

void GData::LoadGame() {
    // The record first: the progress file fills in around the members the record holds.
    if (const std::optional<SaveData> data = Save::LoadData()) {
        Restore(*data);
        Log::Info("progress", "Loaded");
    }
    Save::LoadProgress();
}

SaveData GData::Snapshot() {
    SaveData data;
    ForEachMapping(data, [](auto& member, const auto& field) { member = field; });
    data.blackH = 0;
    for (const LegacyLevel& legacy : LegacyLevels()) {
        if (const LevelProgress* level = StoredLevel(legacy))
            ForEachLevelMapping(data, legacy, *level,
                                [](auto& member, const auto& field) { member = field; });
    }
    return data;
}

void GData::Restore(const SaveData& data) {
    ForEachMapping(data, [](const auto& member, auto& field) { field = member; });
    for (const LegacyLevel& legacy : LegacyLevels()) {
        if (LevelProgress* level = StoredLevel(legacy))
            ForEachLevelMapping(data, legacy, *level,
                                [](const auto& member, auto& field) { field = member; });
    }
}

void GData::ResetStore() {
    ForEachField([](const char* /*name*/, auto& field) { field = {}; });
    levels = {};
}

std::vector<std::pair<std::string, std::string>> GData::FieldsForReport() {
    std::vector<std::pair<std::string, std::string>> fields;
    fields.reserve(7 + LegacyLevels().size() * 5);
    ForEachField(
        [&fields](const char* name, const auto& field) { fields.emplace_back(name, JsonText(field)); });
    // The record's order: per chapter of three, each kind for the three levels in turn.
    const std::span<const LegacyLevel> legacy = LegacyLevels();
    const LevelProgress none;
    for (std::size_t first = 0; first < legacy.size(); first += 3) {
        const std::span<const LegacyLevel> chapter =
            legacy.subspan(first, std::min<std::size_t>(3, legacy.size() - first));
        const auto add = [&](auto name, auto value) {
            for (const LegacyLevel& level : chapter) {
                const LevelProgress* stored = StoredLevel(level);
                const LevelProgress& from = stored != nullptr ? *stored : none;
                fields.emplace_back(level.*name, JsonText(from.*value));
            }
        };
        add(&LegacyLevel::blackHeartName, &LevelProgress::blackHeart);
        add(&LegacyLevel::completeName, &LevelProgress::complete);
        add(&LegacyLevel::allHeartsName, &LevelProgress::allHearts);
        add(&LegacyLevel::timeTrialName, &LevelProgress::timeTrial);
        add(&LegacyLevel::timeName, &LevelProgress::time);
    }
    return fields;
}

LevelProgress* LevelFieldsFor(int sceneIndex) {
    const LevelRow* row = LevelTable::ByScene(sceneIndex);
    return row != nullptr ? &GData::Level(*row) : nullptr;
}

bool* BlackHeartFlag(int id) {
    for (const LevelRow& row : LevelTable::Rows()) {
        if (row.blackHeart == id)
            return &GData::Level(row).blackHeart;
    }
    return nullptr;
}
