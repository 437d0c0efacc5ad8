/*
 * Keeps the player's progress in static fields and moves it to and from save records.
 * ForEachMapping pairs each record member with its store field and serves Snapshot and Restore,
 * while ForEachField pairs each store field with its name and serves resetting, reporting and name
 * lookup. OnCreate loads the saved state into the store, and SaveGame passes the component to Save
 * and logs the outcome. Because the fields are static, all code that reads or writes them shares
 * one state.
 */
#include "progress/GData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "progress/JsonText.h"
#include "progress/Save.h"
#include "progress/SaveData.h"

namespace {

// One table for both directions, so saving and loading can never disagree on a field.
// The save record spells three members differently from the store; blackH has no field.
template <class Record, class Fn>
void ForEachMapping(Record& data, Fn fn) {
    // Both sides are passed by reference and fn decides the direction: Snapshot assigns the
    // member, Restore assigns the field. A new field needs a line here to be saved and loaded, and
    // another in ForEachField to be reset and reported.
    fn(data.level1T, GData::level1Tutorial);
    fn(data.corazonesTotal, GData::totalCorazones);
    fn(data.canBoost, GData::canBoost);
    fn(data.canUseMagnet, GData::canUseMagnet);
    fn(data.permaMagnet, GData::permaMagnet);
    fn(data.shieldCount, GData::shieldCount);
    fn(data.PermaBoost, GData::PermanBoost);
    fn(data.b1h, GData::firstBHearth);
    fn(data.b2h, GData::secondBHearth);
    fn(data.b3h, GData::thirdBHearth);
    fn(data.level1C, GData::level1Complete);
    fn(data.level2C, GData::level2Complete);
    fn(data.level3C, GData::level3Complete);
    fn(data.level1THC, GData::level1TotalHC);
    fn(data.level2THC, GData::level2TotalHC);
    fn(data.level3THC, GData::level3TotalHC);
    // The TLC members belong to the TimeLevelC fields and the TC members further down to the TimeC
    // fields. Swapping two pairs of the same type would still survive a save and load with this
    // table, but would put the values of existing saves into the wrong fields.
    fn(data.level1TLC, GData::level1TimeLevelC);
    fn(data.level2TLC, GData::level2TimeLevelC);
    fn(data.level3TLC, GData::level3TimeLevelC);
    fn(data.level1TC, GData::level1TimeC);
    fn(data.level2TC, GData::level2TimeC);
    fn(data.level3TC, GData::level3TimeC);
    // From here the same fifteen pairs repeat for the C2 group, and after that for C3.
    fn(data.b1h2, GData::firstBHearthC2);
    fn(data.b2h2, GData::secondBHearthC2);
    fn(data.b3h2, GData::thirdBHearthC2);
    fn(data.level1C2, GData::level1CompleteC2);
    fn(data.level2C2, GData::level2CompleteC2);
    fn(data.level3C2, GData::level3CompleteC2);
    fn(data.level1THC2, GData::level1TotalHC2);
    fn(data.level2THC2, GData::level2TotalHC2);
    fn(data.level3THC2, GData::level3TotalHC2);
    fn(data.level1TLC2, GData::level1TimeLevelC2);
    fn(data.level2TLC2, GData::level2TimeLevelC2);
    fn(data.level3TLC2, GData::level3TimeLevelC2);
    fn(data.level1TC2, GData::level1TimeC2);
    fn(data.level2TC2, GData::level2TimeC2);
    fn(data.level3TC2, GData::level3TimeC2);
    fn(data.b1h3, GData::firstBHearthC3);
    fn(data.b2h3, GData::secondBHearthC3);
    fn(data.b3h3, GData::thirdBHearthC3);
    fn(data.level1C3, GData::level1CompleteC3);
    fn(data.level2C3, GData::level2CompleteC3);
    fn(data.level3C3, GData::level3CompleteC3);
    fn(data.level1THC3, GData::level1TotalHC3);
    fn(data.level2THC3, GData::level2TotalHC3);
    fn(data.level3THC3, GData::level3TotalHC3);
    fn(data.level1TLC3, GData::level1TimeLevelC3);
    fn(data.level2TLC3, GData::level2TimeLevelC3);
    fn(data.level3TLC3, GData::level3TimeLevelC3);
    fn(data.level1TC3, GData::level1TimeC3);
    fn(data.level2TC3, GData::level2TimeC3);
    fn(data.level3TC3, GData::level3TimeC3);
}

// Calls fn with a name and a reference for each store field. The names are plain literals that the
// compiler does not compare with the fields, so renaming a field means changing its text as well.
// The order here is the order of the entries in FieldsForReport.
template <class Fn>
void ForEachField(Fn fn) {
    fn("totalCorazones", GData::totalCorazones);
    fn("level1Tutorial", GData::level1Tutorial);
    fn("canBoost", GData::canBoost);
    fn("canUseMagnet", GData::canUseMagnet);
    fn("permaMagnet", GData::permaMagnet);
    fn("shieldCount", GData::shieldCount);
    fn("PermanBoost", GData::PermanBoost);
    fn("firstBHearth", GData::firstBHearth);
    fn("secondBHearth", GData::secondBHearth);
    fn("thirdBHearth", GData::thirdBHearth);
    fn("level1Complete", GData::level1Complete);
    fn("level2Complete", GData::level2Complete);
    fn("level3Complete", GData::level3Complete);
    fn("level1TotalHC", GData::level1TotalHC);
    fn("level2TotalHC", GData::level2TotalHC);
    fn("level3TotalHC", GData::level3TotalHC);
    fn("level1TimeLevelC", GData::level1TimeLevelC);
    fn("level2TimeLevelC", GData::level2TimeLevelC);
    fn("level3TimeLevelC", GData::level3TimeLevelC);
    fn("level1TimeC", GData::level1TimeC);
    fn("level2TimeC", GData::level2TimeC);
    fn("level3TimeC", GData::level3TimeC);
    fn("firstBHearthC2", GData::firstBHearthC2);
    fn("secondBHearthC2", GData::secondBHearthC2);
    fn("thirdBHearthC2", GData::thirdBHearthC2);
    fn("level1CompleteC2", GData::level1CompleteC2);
    fn("level2CompleteC2", GData::level2CompleteC2);
    fn("level3CompleteC2", GData::level3CompleteC2);
    fn("level1TotalHC2", GData::level1TotalHC2);
    fn("level2TotalHC2", GData::level2TotalHC2);
    fn("level3TotalHC2", GData::level3TotalHC2);
    fn("level1TimeLevelC2", GData::level1TimeLevelC2);
    fn("level2TimeLevelC2", GData::level2TimeLevelC2);
    fn("level3TimeLevelC2", GData::level3TimeLevelC2);
    fn("level1TimeC2", GData::level1TimeC2);
    fn("level2TimeC2", GData::level2TimeC2);
    fn("level3TimeC2", GData::level3TimeC2);
    fn("firstBHearthC3", GData::firstBHearthC3);
    fn("secondBHearthC3", GData::secondBHearthC3);
    fn("thirdBHearthC3", GData::thirdBHearthC3);
    fn("level1CompleteC3", GData::level1CompleteC3);
    fn("level2CompleteC3", GData::level2CompleteC3);
    fn("level3CompleteC3", GData::level3CompleteC3);
    fn("level1TotalHC3", GData::level1TotalHC3);
    fn("level2TotalHC3", GData::level2TotalHC3);
    fn("level3TotalHC3", GData::level3TotalHC3);
    fn("level1TimeLevelC3", GData::level1TimeLevelC3);
    fn("level2TimeLevelC3", GData::level2TimeLevelC3);
    fn("level3TimeLevelC3", GData::level3TimeLevelC3);
    fn("level1TimeC3", GData::level1TimeC3);
    fn("level2TimeC3", GData::level2TimeC3);
    fn("level3TimeC3", GData::level3TimeC3);
}

}  // namespace

// Since the store is static, creating another GData loads again and overwrites unsaved changes
// whenever a save can be read.
void GData::OnCreate() {
    LoadGame();
}

// Needs all three flags of its group. The fields without a suffix form the first group, and those
// ending in C2 and C3 form the other two.
bool GData::AllHeartsCap1() {
    return firstBHearth && secondBHearth && thirdBHearth;
}
bool GData::AllHeartsCap2() {
    return firstBHearthC2 && secondBHearthC2 && thirdBHearthC2;
}
bool GData::AllHeartsCap3() {
    return firstBHearthC3 && secondBHearthC3 && thirdBHearthC3;
}
bool GData::AllHeartsAllCaps() {
    return AllHeartsCap1() && AllHeartsCap2() && AllHeartsCap3();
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
    // The status converts to false on failure. That path returns before the success message, so a
    // run's log gets either save_failed with the error or save, not both.
    if (const Status saved = Save::SaveAll(*this); !saved) {
        // A run's report must show the save that did not land, not just lack one.
        EventLog::Record("save_failed", saved.Error());
        return;
    }
    Log::Info("progress", "Saved");
    EventLog::Record("save");
}

void GData::LoadGame() {
    const std::optional<SaveData> data = Save::LoadData();
    // With no data to load, the store keeps its current values and nothing is logged.
    if (!data)
        return;
    Restore(*data);
    Log::Info("progress", "Loaded");
}

SaveData GData::Snapshot() {
    SaveData data;
    // The generic lambda is instantiated for each type of pair in the table, so flags and numbers
    // go through the same code. The field is taken as const, so a snapshot cannot alter the store.
    ForEachMapping(data, [](auto& member, const auto& field) { member = field; });
    // The table has no entry for blackH, so it is set here by hand to give each snapshot the same
    // value.
    data.blackH = 0;
    return data;
}

void GData::Restore(const SaveData& data) {
    // The record is const here, so the template sees read-only members and assigning in the wrong
    // direction would not compile.
    ForEachMapping(data, [](const auto& member, auto& field) { field = member; });
}

void GData::ResetStore() {
    // Assigning empty braces gives each field the zero value of its own type: false for a flag, 0
    // for a number. Only the store in memory changes here; nothing is written to the save.
    ForEachField([](const char* /*name*/, auto& field) { field = {}; });
}

std::vector<std::pair<std::string, std::string>> GData::FieldsForReport() {
    std::vector<std::pair<std::string, std::string>> fields;
    // Matches the number of entries in ForEachField, so the vector does not have to grow while it
    // is filled. A longer table would still work, at the cost of a reallocation.
    fields.reserve(52);
    ForEachField(
        [&fields](const char* name, const auto& field) { fields.emplace_back(name, JsonText(field)); });
    return fields;
}

// Finds a field's name by comparing addresses, so the caller must pass the address of the static
// field itself; a copy with the same value does not match.
const char* GData::FieldName(const void* field) {
    const char* found = "";
    // The walk cannot stop early and goes through the whole table, but distinct fields have
    // distinct addresses, so at most one entry sets the result.
    ForEachField([field, &found](const char* name, const auto& member) {
        if (static_cast<const void*>(&member) == field)
            found = name;
    });
    return found;
}
