#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The save record: one member per stored value, in the order the file holds them.
// Zero-initialised; a record read from a file is filled from the stream alone.
// Per level N of a chapter (no suffix: chapter 1; 2, 3: chapters 2 and 3): bNh its black
// heart, levelNC completed, levelNTHC every pink heart taken, levelNTLC its time trial
// finished, levelNTC its best trial time in seconds.
struct SaveData {
    std::int32_t blackH = 0;          // no store field has it; always written as 0
    bool level1T = false;             // level 1's tutorial is done
    std::int32_t corazonesTotal = 0;  // the banked pink hearts
    bool canBoost = false;
    bool canUseMagnet = false;
    bool permaMagnet = false;
    std::int32_t shieldCount = 0;
    bool PermaBoost = false;
    bool b1h = false;
    bool b2h = false;
    bool b3h = false;
    bool level1C = false;
    bool level2C = false;
    bool level3C = false;
    bool level1THC = false;
    bool level2THC = false;
    bool level3THC = false;
    bool level1TLC = false;
    bool level2TLC = false;
    bool level3TLC = false;
    float level1TC = 0.0f;
    float level2TC = 0.0f;
    float level3TC = 0.0f;
    bool b1h2 = false;
    bool b2h2 = false;
    bool b3h2 = false;
    bool level1C2 = false;
    bool level2C2 = false;
    bool level3C2 = false;
    bool level1THC2 = false;
    bool level2THC2 = false;
    bool level3THC2 = false;
    bool level1TLC2 = false;
    bool level2TLC2 = false;
    bool level3TLC2 = false;
    float level1TC2 = 0.0f;
    float level2TC2 = 0.0f;
    float level3TC2 = 0.0f;
    bool b1h3 = false;
    bool b2h3 = false;
    bool b3h3 = false;
    bool level1C3 = false;
    bool level2C3 = false;
    bool level3C3 = false;
    bool level1THC3 = false;
    bool level2THC3 = false;
    bool level3THC3 = false;
    bool level1TLC3 = false;
    bool level2TLC3 = false;
    bool level3TLC3 = false;
    float level1TC3 = 0.0f;
    float level2TC3 = 0.0f;
    float level3TC3 = 0.0f;
};

// The primitive type codes the file uses for the record's members.
enum class SaveMemberType : std::uint8_t { Boolean = 1, Int32 = 8, Single = 11 };

// One member of the record as the stream names and types it. Exactly one of the three
// pointers is set, the one matching `type`.
struct SaveMember {
    std::string_view name;
    SaveMemberType type = SaveMemberType::Boolean;
    bool SaveData::*boolField = nullptr;
    std::int32_t SaveData::*intField = nullptr;
    float SaveData::*floatField = nullptr;
};

inline constexpr std::size_t SaveMemberCount = 53;

// The members in file order.
[[nodiscard]] const std::array<SaveMember, SaveMemberCount>& SaveMembers();

[[nodiscard]] std::size_t SaveMemberSize(SaveMemberType type);

// Bit-for-bit equality: floats compare by their bytes, so NaN payloads and -0.0 count.
[[nodiscard]] bool SameBits(const SaveData& a, const SaveData& b);
