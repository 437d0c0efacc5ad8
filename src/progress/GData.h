#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "leveltable/LevelTable.h"
#include "platform/core/Behaviour.h"
#include "progress/LevelProgress.h"
#include "progress/SaveData.h"

// The progress store: one copy for the whole run, shared by every scene. The behaviour
// itself holds nothing; it is the handle through which a scene reloads the store from the
// save file when it is created and writes it back.
class GData final : public Behaviour {
public:
    static inline int totalCorazones = 0;
    static inline bool level1Tutorial = false;
    static inline bool canBoost = false;
    static inline bool canUseMagnet = false;
    static inline bool permaMagnet = false;
    static inline int shieldCount = 0;
    static inline bool PermanBoost = false;

    // One entry a row of the level table, in its order.
    static inline std::array<LevelProgress, LevelTable::MaxRows> levels{};

    [[nodiscard]] static LevelProgress& Level(std::size_t index) { return levels[index]; }
    [[nodiscard]] static LevelProgress& Level(const LevelRow& row) {
        return levels[LevelTable::IndexOf(row)];
    }

    void OnCreate() override;

    // Every black heart of the chapter (from 1) stored; "cap" is a chapter (capítulo).
    [[nodiscard]] static bool AllHeartsCap(int chapter);
    // Every black heart of every chapter stored.
    [[nodiscard]] static bool AllHeartsAllCaps();
    [[nodiscard]] static bool Shield();

    // Adds to totalCorazones, stopping at the most an Int32 of the save file can hold.
    static void BankHearts(int hearts);

    // Bindable from scene controls. A failed write keeps the previous file, logs an error
    // naming the path instead of "Saved" and records a save_failed event with the reason.
    void SaveGame();
    void LoadGame();

    // The store as a save record and back; every member maps to exactly one field.
    [[nodiscard]] static SaveData Snapshot();
    static void Restore(const SaveData& data);
    // Every field to its zero value, as at application start (tests and fresh runs).
    static void ResetStore();

    // Every field the old record holds, in the report's order, by name, with its value as JSON text
    // (true/false, an integer, a float with 9 significant digits or "NaN"/"Infinity"/"-Infinity").
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> FieldsForReport();
};

// Null for a scene index that is no level.
[[nodiscard]] LevelProgress* LevelFieldsFor(int sceneIndex);
// The stored black-heart flag of an id; null for an id no level has.
[[nodiscard]] bool* BlackHeartFlag(int id);
