/*
 * Holds the table that ties each stored name to its type code and to the SaveData field behind it,
 * so code handling the record can loop over members instead of naming them. The stream encoder and
 * decoder work from this table, and SameBits compares two records through it. Entry order is the
 * order in which the encoder writes names, types and values, so moving an entry changes the bytes
 * of new files, while the decoder looks members up by name.
 */
#include "progress/SaveData.h"

#include <cstring>

namespace {

// These three builders set the one pointer that matches the type code and leave the others null,
// so an entry cannot pair a code with the wrong kind of field.
constexpr SaveMember Bool(std::string_view name, bool SaveData::*field) {
    return SaveMember{name, SaveMemberType::Boolean, field, nullptr, nullptr};
}
constexpr SaveMember Int(std::string_view name, std::int32_t SaveData::*field) {
    return SaveMember{name, SaveMemberType::Int32, nullptr, field, nullptr};
}
constexpr SaveMember Float(std::string_view name, float SaveData::*field) {
    return SaveMember{name, SaveMemberType::Single, nullptr, nullptr, field};
}

}  // namespace

const std::array<SaveMember, SaveMemberCount>& SaveMembers() {
    // An entry beyond SaveMemberCount does not compile, but a missing one would leave a trailing
    // entry with an empty name and null field pointers, so the count and the table must change
    // together.
    static constexpr std::array<SaveMember, SaveMemberCount> members = {
        Int("blackH", &SaveData::blackH),
        Bool("level1T", &SaveData::level1T),
        Int("corazonesTotal", &SaveData::corazonesTotal),
        Bool("canBoost", &SaveData::canBoost),
        Bool("canUseMagnet", &SaveData::canUseMagnet),
        Bool("permaMagnet", &SaveData::permaMagnet),
        Int("shieldCount", &SaveData::shieldCount),
        Bool("PermaBoost", &SaveData::PermaBoost),
        Bool("b1h", &SaveData::b1h),
        Bool("b2h", &SaveData::b2h),
        Bool("b3h", &SaveData::b3h),
        Bool("level1C", &SaveData::level1C),
        Bool("level2C", &SaveData::level2C),
        Bool("level3C", &SaveData::level3C),
        Bool("level1THC", &SaveData::level1THC),
        Bool("level2THC", &SaveData::level2THC),
        Bool("level3THC", &SaveData::level3THC),
        Bool("level1TLC", &SaveData::level1TLC),
        Bool("level2TLC", &SaveData::level2TLC),
        Bool("level3TLC", &SaveData::level3TLC),
        Float("level1TC", &SaveData::level1TC),
        Float("level2TC", &SaveData::level2TC),
        Float("level3TC", &SaveData::level3TC),
        Bool("b1h2", &SaveData::b1h2),
        Bool("b2h2", &SaveData::b2h2),
        Bool("b3h2", &SaveData::b3h2),
        Bool("level1C2", &SaveData::level1C2),
        Bool("level2C2", &SaveData::level2C2),
        Bool("level3C2", &SaveData::level3C2),
        Bool("level1THC2", &SaveData::level1THC2),
        Bool("level2THC2", &SaveData::level2THC2),
        Bool("level3THC2", &SaveData::level3THC2),
        Bool("level1TLC2", &SaveData::level1TLC2),
        Bool("level2TLC2", &SaveData::level2TLC2),
        Bool("level3TLC2", &SaveData::level3TLC2),
        Float("level1TC2", &SaveData::level1TC2),
        Float("level2TC2", &SaveData::level2TC2),
        Float("level3TC2", &SaveData::level3TC2),
        Bool("b1h3", &SaveData::b1h3),
        Bool("b2h3", &SaveData::b2h3),
        Bool("b3h3", &SaveData::b3h3),
        Bool("level1C3", &SaveData::level1C3),
        Bool("level2C3", &SaveData::level2C3),
        Bool("level3C3", &SaveData::level3C3),
        Bool("level1THC3", &SaveData::level1THC3),
        Bool("level2THC3", &SaveData::level2THC3),
        Bool("level3THC3", &SaveData::level3THC3),
        Bool("level1TLC3", &SaveData::level1TLC3),
        Bool("level2TLC3", &SaveData::level2TLC3),
        Bool("level3TLC3", &SaveData::level3TLC3),
        Float("level1TC3", &SaveData::level1TC3),
        Float("level2TC3", &SaveData::level2TC3),
        Float("level3TC3", &SaveData::level3TC3),
    };
    return members;
}

// Bytes one value takes in the stream. The table's 41 Booleans, 3 Int32 and 9 Singles come to 41 +
// 12 * 4 = 89 bytes of values.
std::size_t SaveMemberSize(SaveMemberType type) {
    return type == SaveMemberType::Boolean ? 1 : 4;
}

bool SameBits(const SaveData& a, const SaveData& b) {
    for (const SaveMember& m : SaveMembers()) {
        switch (m.type) {
            case SaveMemberType::Boolean:
                if (a.*m.boolField != b.*m.boolField)
                    return false;
                break;
            case SaveMemberType::Int32:
                if (a.*m.intField != b.*m.intField)
                    return false;
                break;
            case SaveMemberType::Single:
                // With != a NaN would differ from itself and -0.0 would equal 0.0.
                if (std::memcmp(&(a.*m.floatField), &(b.*m.floatField), sizeof(float)) != 0)
                    return false;
                break;
        }
    }
    return true;
}
