/*
 * Tests the save stream codec from both sides. Encoded records are checked byte by byte against
 * offsets and a layout table written out here, and streams built by hand or damaged in place are
 * decoded to see which are accepted. The offsets follow the stream: header, library record, class
 * record with names and types, values, end byte. Those after the library name move with its
 * length. Records are compared by their bits, since NaN never equals itself and -0.0 equals 0.
 */
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "progress/SaveStream.h"
#include "progress/SaveStreamBuilder.h"

namespace {

// 63 bytes for the current name, which the 790-byte check below fixes.
constexpr std::size_t LibraryLength = SaveLibraryName.size();
// One header type byte, four 4-byte integers, a record type, a 4-byte library id and a one-byte
// length: 1 + 16 + 1 + 4 + 1 = 23. It holds only while the name is under 128 bytes, as a longer
// one needs a second length byte.
constexpr std::size_t ClassRecordStart = 23 + LibraryLength;
// From the class record on there are 18 bytes up to the member names, 486 of names with their
// length bytes, 53 + 53 type bytes and a 4-byte library id. That is 614, and 23 + 614 = 637.
constexpr std::size_t ValueBlockStart = 637 + LibraryLength;
// The values take 89 bytes: 41 one-byte Booleans, 3 Int32 and 9 Single, so 41 + 12 + 36.
constexpr std::size_t MessageEndAt = 726 + LibraryLength;
constexpr std::size_t FileLength = 727 + LibraryLength;

// Separate from SaveMemberType, so a change to the codec's own enum can't change what the tests
// expect.
enum LayoutType { Boolean, Int32, Single };
struct LayoutRow {
    const char* name;
    LayoutType type;
    std::size_t offset;  // within the value block
};

// The member layout that players' files carry, written out independently of the codec.
const LayoutRow Layout[] = {
    {"blackH", Int32, 0},        {"level1T", Boolean, 4},       {"corazonesTotal", Int32, 5},
    {"canBoost", Boolean, 9},    {"canUseMagnet", Boolean, 10}, {"permaMagnet", Boolean, 11},
    {"shieldCount", Int32, 12},  {"PermaBoost", Boolean, 16},   {"b1h", Boolean, 17},
    {"b2h", Boolean, 18},        {"b3h", Boolean, 19},          {"level1C", Boolean, 20},
    {"level2C", Boolean, 21},    {"level3C", Boolean, 22},      {"level1THC", Boolean, 23},
    {"level2THC", Boolean, 24},  {"level3THC", Boolean, 25},    {"level1TLC", Boolean, 26},
    {"level2TLC", Boolean, 27},  {"level3TLC", Boolean, 28},    {"level1TC", Single, 29},
    {"level2TC", Single, 33},    {"level3TC", Single, 37},      {"b1h2", Boolean, 41},
    {"b2h2", Boolean, 42},       {"b3h2", Boolean, 43},         {"level1C2", Boolean, 44},
    {"level2C2", Boolean, 45},   {"level3C2", Boolean, 46},     {"level1THC2", Boolean, 47},
    {"level2THC2", Boolean, 48}, {"level3THC2", Boolean, 49},   {"level1TLC2", Boolean, 50},
    {"level2TLC2", Boolean, 51}, {"level3TLC2", Boolean, 52},   {"level1TC2", Single, 53},
    {"level2TC2", Single, 57},   {"level3TC2", Single, 61},     {"b1h3", Boolean, 65},
    {"b2h3", Boolean, 66},       {"b3h3", Boolean, 67},         {"level1C3", Boolean, 68},
    {"level2C3", Boolean, 69},   {"level3C3", Boolean, 70},     {"level1THC3", Boolean, 71},
    {"level2THC3", Boolean, 72}, {"level3THC3", Boolean, 73},   {"level1TLC3", Boolean, 74},
    {"level2TLC3", Boolean, 75}, {"level3TLC3", Boolean, 76},   {"level1TC3", Single, 77},
    {"level2TC3", Single, 81},   {"level3TC3", Single, 85},
};

// Has no bounds check, so the caller must know that four bytes start at this offset. Each byte is
// widened to unsigned before the shift, because a top byte of 0x80 or more would not fit in an int
// after moving up 24 bits.
std::uint32_t Uint32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// Puts limits and odd bit patterns over a record with nonzero members. level1T and b2h2 are turned
// off so that both Boolean values occur.
SaveData RecordWithEdgeFloats() {
    SaveData data = DistinctRecord();
    data.blackH = std::numeric_limits<std::int32_t>::min();
    data.corazonesTotal = std::numeric_limits<std::int32_t>::max();
    data.shieldCount = -1;
    data.level1T = false;
    data.b2h2 = false;
    data.level1TC = FloatFromBits(0x7fc00000);  // quiet NaN
    data.level2TC = FloatFromBits(0x7fa5a5a5);  // signalling NaN with a payload
    data.level3TC = FloatFromBits(0xffc12345);  // negative NaN with a payload
    data.level1TC2 = -0.0f;
    data.level2TC2 = FloatFromBits(0x00000001);  // smallest denormal
    data.level3TC2 = FloatFromBits(0x807fffff);  // largest negative denormal
    data.level1TC3 = std::numeric_limits<float>::infinity();
    data.level2TC3 = -std::numeric_limits<float>::infinity();
    data.level3TC3 = std::numeric_limits<float>::max();
    return data;
}

DecodedSave Decode(const std::vector<std::uint8_t>& bytes) {
    return DecodeSaveStream(bytes);
}

}  // namespace

TEST(SaveStream, RoundTripsEveryRecordBitForBit) {
    struct Case {
        const char* name;
        SaveData data;
    };
    const Case cases[] = {
        {"all zero", SaveData{}},
        {"every member distinct", DistinctRecord()},
        {"NaN payloads, -0.0, denormals, infinities, integer limits", RecordWithEdgeFloats()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = EncodeSaveStream(c.data);
        const DecodedSave decoded = Decode(bytes);
        ASSERT_TRUE(decoded.record.has_value()) << decoded.error;
        EXPECT_EQ(decoded.failure, SaveDecodeFailure::None);
        EXPECT_TRUE(SameBits(*decoded.record, c.data));
        // Encoding the decoded record again must give the same file, so a load followed by a save
        // changes no byte.
        EXPECT_EQ(EncodeSaveStream(*decoded.record), bytes);
    }
}

// Walks the file with a cursor and uses ASSERT where a wrong length would put every later check at
// the wrong place. Names, types and offsets are expected from the table here; SaveMembers only
// helps to find the record's fields.
TEST(SaveStream, KeepsTheFileLayoutPlayersFilesHave) {
    const SaveData data = RecordWithEdgeFloats();
    const std::vector<std::uint8_t> bytes = EncodeSaveStream(data);

    ASSERT_EQ(bytes.size(), FileLength);
    EXPECT_EQ(bytes.size(), 790u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(Uint32At(bytes, 1), 1u);
    EXPECT_EQ(Uint32At(bytes, 5), 0xffffffffu);
    EXPECT_EQ(Uint32At(bytes, 9), 1u);
    EXPECT_EQ(Uint32At(bytes, 13), 0u);
    EXPECT_EQ(bytes[17], 12);
    EXPECT_EQ(Uint32At(bytes, 18), 2u);
    EXPECT_EQ(bytes[22], LibraryLength);
    EXPECT_EQ(std::string(bytes.begin() + 23, bytes.begin() + 23 + LibraryLength), SaveLibraryName);

    std::size_t at = ClassRecordStart;
    EXPECT_EQ(bytes[at], 5);
    EXPECT_EQ(Uint32At(bytes, at + 1), 1u);
    EXPECT_EQ(bytes[at + 5], 8);
    EXPECT_EQ(std::string(bytes.begin() + at + 6, bytes.begin() + at + 14), "SaveData");
    EXPECT_EQ(Uint32At(bytes, at + 14), 53u);
    // Skips the type byte, object id, name length, eight name bytes and member count: 1 + 4 + 1 +
    // 8 + 4.
    at += 18;
    for (const LayoutRow& row : Layout) {
        SCOPED_TRACE(row.name);
        const std::size_t length = std::strlen(row.name);
        ASSERT_EQ(bytes[at], length);
        EXPECT_EQ(std::string(bytes.begin() + at + 1, bytes.begin() + at + 1 + length), row.name);
        at += 1 + length;
    }
    for (std::size_t i = 0; i < 53; ++i)
        EXPECT_EQ(bytes[at + i], 0) << "binary type of member " << i;
    at += 53;
    for (const LayoutRow& row : Layout) {
        const std::uint8_t code = row.type == Boolean ? 1 : row.type == Int32 ? 8 : 11;
        EXPECT_EQ(bytes[at++], code) << "primitive type of " << row.name;
    }
    EXPECT_EQ(Uint32At(bytes, at), 2u);
    at += 4;
    // Ties the hand-counted constant to the place the walk reached, so the value offsets below
    // start right.
    ASSERT_EQ(at, ValueBlockStart);

    for (const LayoutRow& row : Layout) {
        SCOPED_TRACE(row.name);
        const SaveMember* member = nullptr;
        for (const SaveMember& m : SaveMembers()) {
            if (m.name == row.name)
                member = &m;
        }
        ASSERT_NE(member, nullptr);
        const std::size_t where = ValueBlockStart + row.offset;
        switch (row.type) {
            case Boolean:
                EXPECT_EQ(bytes[where], data.*member->boolField ? 1 : 0);
                break;
            case Int32:
                EXPECT_EQ(Uint32At(bytes, where), static_cast<std::uint32_t>(data.*member->intField));
                break;
            case Single: {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &(data.*member->floatField), sizeof bits);
                EXPECT_EQ(Uint32At(bytes, where), bits);
                break;
            }
        }
    }
    EXPECT_EQ(MessageEndAt, ValueBlockStart + 89);
    EXPECT_EQ(bytes[MessageEndAt], 11);
    EXPECT_EQ(bytes.back(), 11);
}

// Names, types and ids don't depend on the record, so two files may differ only in bytes 700 to
// 788.
TEST(SaveStream, DifferentProgressChangesOnlyTheValueBlock) {
    const std::vector<std::uint8_t> fresh = EncodeSaveStream(SaveData{});
    const std::vector<std::uint8_t> played = EncodeSaveStream(RecordWithEdgeFloats());
    ASSERT_EQ(fresh.size(), played.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (fresh[i] == played[i])
            continue;
        ++differing;
        EXPECT_GE(i, ValueBlockStart) << "byte " << i;
        EXPECT_LT(i, MessageEndAt) << "byte " << i;
    }
    // Against a zero record 72 bytes differ: 39 true Booleans, 9 bytes of the integers and 24 of
    // the floats. The floor guards against a test that passes because hardly any values were
    // written.
    EXPECT_GT(differing, 60u);
}

// Member order, extra primitive members, the library name and its id may differ between writers;
// every shape here must decode to the same record.
TEST(SaveStream, ReadsStreamsOtherWritersProduce) {
    const SaveData expected = RecordWithEdgeFloats();
    const std::vector<StreamMember> members = MembersOf(expected);

    struct Case {
        const char* name;
        StreamShape shape;
    };
    std::vector<Case> cases;
    cases.push_back({"our own layout", StreamShape{.members = members}});
    {
        StreamShape reversed{.members = members};
        std::reverse(reversed.members.begin(), reversed.members.end());
        cases.push_back({"members in reverse order", reversed});
    }
    {
        StreamShape shuffled{.members = members};
        // Brings level1TC to the front and moves the first twenty members to the end.
        std::rotate(shuffled.members.begin(), shuffled.members.begin() + 20, shuffled.members.end());
        cases.push_back({"members rotated", shuffled});
    }
    {
        StreamShape extra{.members = members};
        std::vector<std::uint8_t> eight(8, 0x5a);
        // Extra values sit between known ones, so the decoder must know the size of each to find
        // the next known value; this one takes eight bytes.
        extra.members.insert(extra.members.begin() + 3, StreamMember{"playTime", 6, eight});
        extra.members.insert(extra.members.begin(), StreamMember{"version", 8, {3, 0, 0, 0}});
        extra.members.push_back(StreamMember{"flag", 1, {1}});
        // One character that takes two bytes in UTF-8, so its size depends on the first byte.
        extra.members.push_back(StreamMember{"initial", 3, {0xc3, 0xb1}});
        // The first byte, 3, is the length of the text after it.
        extra.members.push_back(StreamMember{"price", 5, {3, '1', '.', '5'}});
        extra.members.push_back(StreamMember{"stamp", 13, eight});
        cases.push_back({"extra primitive members", extra});
    }
    // 200 needs two length bytes, c8 01.
    cases.push_back(
        {"a 200-byte library name", StreamShape{.library = std::string(200, 'L'), .members = members}});
    // 20000 needs three, a0 9c 01.
    cases.push_back(
        {"a 20000-byte library name", StreamShape{.library = std::string(20000, 'L'), .members = members}});
    cases.push_back({"an empty library name", StreamShape{.library = "", .members = members}});
    cases.push_back(
        {"another library id", StreamShape{.members = members, .libraryId = 7, .classLibraryId = 7}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedSave decoded = Decode(BuildStream(c.shape));
        ASSERT_TRUE(decoded.record.has_value()) << decoded.error;
        EXPECT_TRUE(SameBits(*decoded.record, expected));
    }
}

// A Boolean byte of 2 must read as true, and a blackH of 42 must come through unchanged.
TEST(SaveStream, TakesNonzeroBooleanBytesAndAnyBlackHeartValue) {
    std::vector<StreamMember> members = MembersOf(SaveData{});
    members[0].value = {42, 0, 0, 0};  // blackH
    members[1].value = {2};            // level1T
    const DecodedSave decoded = Decode(BuildStream(StreamShape{.members = members}));
    ASSERT_TRUE(decoded.record.has_value()) << decoded.error;
    EXPECT_EQ(decoded.record->blackH, 42);
    EXPECT_TRUE(decoded.record->level1T);
}

// Each case pairs a stream with the failure it must give. NotSaveData is for a class of another
// name; a stream that breaks the format or lacks a required member is Malformed.
TEST(SaveStream, RefusesStreamsThatHoldNoSaveRecord) {
    const std::vector<StreamMember> members = MembersOf(DistinctRecord());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        SaveDecodeFailure failure;
    };
    std::vector<Case> cases;
    auto shaped = [&](const char* name, StreamShape shape, SaveDecodeFailure failure) {
        cases.push_back({name, BuildStream(shape), failure});
    };
    auto without = [&](std::size_t index) {
        std::vector<StreamMember> m = members;
        m.erase(m.begin() + static_cast<std::ptrdiff_t>(index));
        return m;
    };
    shaped("a foreign class", StreamShape{.className = "PlayerPrefs", .members = members},
           SaveDecodeFailure::NotSaveData);
    shaped("a class name that only starts like ours",
           StreamShape{.className = "SaveDataV2", .members = members}, SaveDecodeFailure::NotSaveData);
    shaped("the first member missing", StreamShape{.members = without(0)}, SaveDecodeFailure::Malformed);
    shaped("the last member missing", StreamShape{.members = without(52)}, SaveDecodeFailure::Malformed);
    shaped("no members at all", StreamShape{}, SaveDecodeFailure::Malformed);
    {
        std::vector<StreamMember> m = members;
        m[20].primitiveType = 8;  // level1TC as Int32
        shaped("a float member typed Int32", StreamShape{.members = m}, SaveDecodeFailure::Malformed);
    }
    {
        std::vector<StreamMember> m = members;
        m[2] = StreamMember{"corazonesTotal", 1, {1}};
        shaped("an Int32 member typed Boolean", StreamShape{.members = m}, SaveDecodeFailure::Malformed);
    }
    {
        std::vector<StreamMember> m = members;
        // Both copies hold the same value, so the refusal rests on the repeated name and not on a
        // conflict.
        m.push_back(members[5]);
        shaped("a member named twice", StreamShape{.members = m}, SaveDecodeFailure::Malformed);
    }
    {
        std::vector<StreamMember> m = members;
        m.push_back(StreamMember{"name", 18, {}, 1});
        shaped("an extra string member", StreamShape{.members = m}, SaveDecodeFailure::Malformed);
    }
    {
        std::vector<StreamMember> m = members;
        m.push_back(StreamMember{"unknown", 17, {}});
        shaped("an extra member of an unreadable primitive type", StreamShape{.members = m},
               SaveDecodeFailure::Malformed);
    }
    shaped("the class naming a library the stream lacks",
           StreamShape{.members = members, .classLibraryId = 3}, SaveDecodeFailure::Malformed);

    const std::vector<std::uint8_t> good = EncodeSaveStream(DistinctRecord());
    // Overwrites bytes in place and keeps the file length, so the offset plus the patch must stay
    // inside the file.
    auto patched = [&](const char* name, std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
        cases.push_back({name, copy, SaveDecodeFailure::Malformed});
    };
    patched("another header record type", 0, {1});
    patched("format version 2", 9, {2});
    patched("minor version 1", 13, {1});
    patched("no library record", 17, {5});
    // Decodes to 127 + 127 * 128 + 3 * 16384 = 65535, far past the 790-byte file.
    patched("library name length past the end", 22, {0xff, 0xff, 0x03});
    // Five bytes carry 35 bits, already enough for any 32-bit length, so a sixth must be refused.
    patched("a six-byte length prefix", 22, {0xff, 0xff, 0xff, 0xff, 0xff, 0x01});
    patched("a system class record", ClassRecordStart, {4});
    patched("a class record that is not the root", ClassRecordStart + 1, {9});
    patched("a member count of two billion", ClassRecordStart + 14, {0xff, 0xff, 0xff, 0x7f});
    patched("a negative member count", ClassRecordStart + 14, {0xff, 0xff, 0xff, 0xff});
    // Only the low byte of 53 changes. One name too many or too few shifts all that follows.
    patched("a member count one too high", ClassRecordStart + 14, {54});
    patched("a member count one too low", ClassRecordStart + 14, {52});
    // Steps back from the values over the library id, the primitive types and the binary types to
    // blackH's binary type, at 700 - 110 = 590.
    patched("a class member of binary type String", ValueBlockStart - 4 - 53 - 53, {1});
    patched("another end record", MessageEndAt, {12});
    cases.push_back({"an empty file", {}, SaveDecodeFailure::Malformed});
    cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', '\n'}, SaveDecodeFailure::Malformed});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedSave decoded = Decode(c.bytes);
        EXPECT_FALSE(decoded.record.has_value());
        EXPECT_EQ(decoded.failure, c.failure);
        EXPECT_FALSE(decoded.error.empty());
    }
}

TEST(SaveStream, NamesWhereAndWhyAStreamFails) {
    std::vector<StreamMember> members = MembersOf(SaveData{});
    members.erase(members.begin() + 7);
    const DecodedSave decoded = Decode(BuildStream(StreamShape{.members = members}));
    EXPECT_NE(decoded.error.find("PermaBoost"), std::string::npos) << decoded.error;
    EXPECT_NE(decoded.error.find("missing"), std::string::npos) << decoded.error;
    // rfind from position 0 can match only at the start, so this checks that the message begins
    // with the offset.
    EXPECT_EQ(decoded.error.rfind("byte ", 0), 0u) << decoded.error;

    std::vector<std::uint8_t> badEnd = EncodeSaveStream(SaveData{});
    badEnd.back() = 12;
    EXPECT_EQ(Decode(badEnd).error,
              "byte " + std::to_string(MessageEndAt) + ": record type 12 where the stream should end");
    EXPECT_EQ(Decode({'x'}).error, "byte 0: record type 120 where the header belongs");
}

// Names read from a file end up in messages, where a newline would split a log line and an escape
// byte would act on a terminal.
TEST(SaveStream, KeepsNamesFromTheStreamShortAndPrintableInItsErrors) {
    const std::string hostile = "Evil\n[error] progress: Saved\x1b[2J" + std::string(5000, 'A');
    const DecodedSave decoded = Decode(BuildStream(StreamShape{.className = hostile, .members = {}}));
    EXPECT_EQ(decoded.failure, SaveDecodeFailure::NotSaveData);
    EXPECT_EQ(decoded.error.find('\n'), std::string::npos) << decoded.error;
    EXPECT_EQ(decoded.error.find('\x1b'), std::string::npos) << decoded.error;
    EXPECT_LT(decoded.error.size(), 200u);
    // The newline has become a question mark and the readable part is kept.
    EXPECT_NE(decoded.error.find("\"Evil?[error]"), std::string::npos) << decoded.error;
}

TEST(SaveStream, EveryCutShortFileHoldsNoRecord) {
    const std::vector<std::uint8_t> good = EncodeSaveStream(RecordWithEdgeFloats());
    // Goes up to 789 bytes, where only the end byte is gone and every value is present; that file
    // must be refused too.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const std::vector<std::uint8_t> prefix(good.begin(),
                                               good.begin() + static_cast<std::ptrdiff_t>(length));
        const DecodedSave decoded = Decode(prefix);
        EXPECT_FALSE(decoded.record.has_value()) << "prefix of " << length << " bytes";
        EXPECT_EQ(decoded.failure, SaveDecodeFailure::Malformed) << "prefix of " << length << " bytes";
    }
}

// Tries four values at each position: zero, the largest one-byte length, the bare continuation bit
// and all ones.
TEST(SaveStream, SurvivesEverySingleByteCorruption) {
    const std::vector<std::uint8_t> good = EncodeSaveStream(DistinctRecord());
    std::size_t refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (const std::uint8_t value :
             {std::uint8_t{0x00}, std::uint8_t{0x7f}, std::uint8_t{0x80}, std::uint8_t{0xff}}) {
            if (good[at] == value)
                continue;
            std::vector<std::uint8_t> bad = good;
            bad[at] = value;
            // Decoded before the exemptions below, so even bytes whose result isn't checked must
            // not crash the decoder.
            const DecodedSave decoded = Decode(bad);
            // A changed value byte is still a save record; anything structural must be refused.
            if (at >= ValueBlockStart && at < MessageEndAt)
                continue;
            if (at >= 23 && at < 23 + LibraryLength)
                continue;  // the library name is not compared
            if (at >= 5 && at < 9)
                continue;  // nor is the header id
            if (decoded.record) {
                ADD_FAILURE() << "byte " << at << " set to " << int{value} << " still decodes";
            }
            ++refused;
        }
    }
    // Exempt are 89 value bytes, 63 of the library name and 4 of the header id, which leaves 790 -
    // 156 = 634 positions. At least three of the four values differ from the byte there, so some
    // 1900 changes are checked, and the floor catches a loop that skips too much.
    EXPECT_GT(refused, 1000u);
}
