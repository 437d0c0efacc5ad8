#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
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

    static inline bool firstBHearth = false;
    static inline bool secondBHearth = false;
    static inline bool thirdBHearth = false;
    static inline bool level1Complete = false;
    static inline bool level2Complete = false;
    static inline bool level3Complete = false;
    static inline bool level1TotalHC = false;
    static inline bool level2TotalHC = false;
    static inline bool level3TotalHC = false;
    static inline bool level1TimeLevelC = false;
    static inline bool level2TimeLevelC = false;
    static inline bool level3TimeLevelC = false;
    static inline float level1TimeC = 0.0f;
    static inline float level2TimeC = 0.0f;
    static inline float level3TimeC = 0.0f;

    static inline bool firstBHearthC2 = false;
    static inline bool secondBHearthC2 = false;
    static inline bool thirdBHearthC2 = false;
    static inline bool level1CompleteC2 = false;
    static inline bool level2CompleteC2 = false;
    static inline bool level3CompleteC2 = false;
    static inline bool level1TotalHC2 = false;
    static inline bool level2TotalHC2 = false;
    static inline bool level3TotalHC2 = false;
    static inline bool level1TimeLevelC2 = false;
    static inline bool level2TimeLevelC2 = false;
    static inline bool level3TimeLevelC2 = false;
    static inline float level1TimeC2 = 0.0f;
    static inline float level2TimeC2 = 0.0f;
    static inline float level3TimeC2 = 0.0f;

    static inline bool firstBHearthC3 = false;
    static inline bool secondBHearthC3 = false;
    static inline bool thirdBHearthC3 = false;
    static inline bool level1CompleteC3 = false;
    static inline bool level2CompleteC3 = false;
    static inline bool level3CompleteC3 = false;
    static inline bool level1TotalHC3 = false;
    static inline bool level2TotalHC3 = false;
    static inline bool level3TotalHC3 = false;
    static inline bool level1TimeLevelC3 = false;
    static inline bool level2TimeLevelC3 = false;
    static inline bool level3TimeLevelC3 = false;
    static inline float level1TimeC3 = 0.0f;
    static inline float level2TimeC3 = 0.0f;
    static inline float level3TimeC3 = 0.0f;

    void OnCreate() override;

    [[nodiscard]] static bool AllHeartsCap1();
    [[nodiscard]] static bool AllHeartsCap2();
    [[nodiscard]] static bool AllHeartsCap3();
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

    // Every field in declaration order, by name, with its value as JSON text
    // (true/false, an integer, a float with 9 significant digits or "NaN"/"Infinity"/"-Infinity").
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> FieldsForReport();
    // The name of a store field by its address; "" for an address that is no field.
    [[nodiscard]] static const char* FieldName(const void* field);
};
