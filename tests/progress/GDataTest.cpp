#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <variant>

#include "app/RunState.h"
#include "platform/core/EventLog.h"
#include "progress/GData.h"
#include "progress/SaveFolder.h"
#include "progress/SaveStream.h"
#include "progress/SaveStreamBuilder.h"
#include "support/TestScene.h"

namespace {

// Adds nothing of its own; TEST_F takes the suite's name from the class, so these tests are listed
// under Store.
class Store : public SaveFolder {};

using StoreField = std::variant<bool*, int*, float*>;
// Pairs a member of the save record with a field of the store. The pointer refers to a static, and
// the variant keeps its type, so one table can hold bools, ints and floats.
struct MappingRow {
    const char* member;
    const char* field;
    StoreField store;
};

// Which save member feeds which store field, written out independently of the code.
const MappingRow Mapping[] = {
    {"level1T", "level1Tutorial", &GData::level1Tutorial},
    {"corazonesTotal", "totalCorazones", &GData::totalCorazones},
    {"canBoost", "canBoost", &GData::canBoost},
    {"canUseMagnet", "canUseMagnet", &GData::canUseMagnet},
    {"permaMagnet", "permaMagnet", &GData::permaMagnet},
    {"shieldCount", "shieldCount", &GData::shieldCount},
    {"PermaBoost", "PermanBoost", &GData::PermanBoost},
    {"b1h", "firstBHearth", &GData::Level(0).blackHeart},
    {"b2h", "secondBHearth", &GData::Level(1).blackHeart},
    {"b3h", "thirdBHearth", &GData::Level(2).blackHeart},
    {"level1C", "level1Complete", &GData::Level(0).complete},
    {"level2C", "level2Complete", &GData::Level(1).complete},
    {"level3C", "level3Complete", &GData::Level(2).complete},
    {"level1THC", "level1TotalHC", &GData::Level(0).allHearts},
    {"level2THC", "level2TotalHC", &GData::Level(1).allHearts},
    {"level3THC", "level3TotalHC", &GData::Level(2).allHearts},
    {"level1TLC", "level1TimeLevelC", &GData::Level(0).timeTrial},
    {"level2TLC", "level2TimeLevelC", &GData::Level(1).timeTrial},
    {"level3TLC", "level3TimeLevelC", &GData::Level(2).timeTrial},
    {"level1TC", "level1TimeC", &GData::Level(0).time},
    {"level2TC", "level2TimeC", &GData::Level(1).time},
    {"level3TC", "level3TimeC", &GData::Level(2).time},
    {"b1h2", "firstBHearthC2", &GData::Level(3).blackHeart},
    {"b2h2", "secondBHearthC2", &GData::Level(4).blackHeart},
    {"b3h2", "thirdBHearthC2", &GData::Level(5).blackHeart},
    {"level1C2", "level1CompleteC2", &GData::Level(3).complete},
    {"level2C2", "level2CompleteC2", &GData::Level(4).complete},
    {"level3C2", "level3CompleteC2", &GData::Level(5).complete},
    {"level1THC2", "level1TotalHC2", &GData::Level(3).allHearts},
    {"level2THC2", "level2TotalHC2", &GData::Level(4).allHearts},
    {"level3THC2", "level3TotalHC2", &GData::Level(5).allHearts},
    {"level1TLC2", "level1TimeLevelC2", &GData::Level(3).timeTrial},
    {"level2TLC2", "level2TimeLevelC2", &GData::Level(4).timeTrial},
    {"level3TLC2", "level3TimeLevelC2", &GData::Level(5).timeTrial},
    {"level1TC2", "level1TimeC2", &GData::Level(3).time},
    {"level2TC2", "level2TimeC2", &GData::Level(4).time},
    {"level3TC2", "level3TimeC2", &GData::Level(5).time},
    {"b1h3", "firstBHearthC3", &GData::Level(6).blackHeart},
    {"b2h3", "secondBHearthC3", &GData::Level(7).blackHeart},
    {"b3h3", "thirdBHearthC3", &GData::Level(8).blackHeart},
    {"level1C3", "level1CompleteC3", &GData::Level(6).complete},
    {"level2C3", "level2CompleteC3", &GData::Level(7).complete},
    {"level3C3", "level3CompleteC3", &GData::Level(8).complete},
    {"level1THC3", "level1TotalHC3", &GData::Level(6).allHearts},
    {"level2THC3", "level2TotalHC3", &GData::Level(7).allHearts},
    {"level3THC3", "level3TotalHC3", &GData::Level(8).allHearts},
    {"level1TLC3", "level1TimeLevelC3", &GData::Level(6).timeTrial},
    {"level2TLC3", "level2TimeLevelC3", &GData::Level(7).timeTrial},
    {"level3TLC3", "level3TimeLevelC3", &GData::Level(8).timeTrial},
    {"level1TC3", "level1TimeC3", &GData::Level(6).time},
    {"level2TC3", "level2TimeC3", &GData::Level(7).time},
    {"level3TC3", "level3TimeC3", &GData::Level(8).time},
};

// Searches the members by name. An unknown name records a failure without stopping the test and
// yields the first member, because a reference has to be returned; the results that follow then
// mean nothing.
const SaveMember& MemberNamed(std::string_view name) {
    for (const SaveMember& m : SaveMembers()) {
        if (m.name == name)
            return m;
    }
    ADD_FAILURE() << "no member " << name;
    return SaveMembers()[0];
}

// Writes through the pointer the row holds, so it changes the static store itself: true for a
// bool, 3 for an int or a float.
void SetNonZero(const StoreField& field) {
    std::visit(
        [](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            // The bool needs its own branch, since T{3} would be a narrowing conversion there and
            // would not compile.
            if constexpr (std::is_same_v<T, bool>) {
                *p = true;
            } else {
                *p = T{3};
            }
        },
        field);
}

// The same for a record instead of the store. The type tells which of the three member pointers
// applies, and only that one is used.
void SetNonZero(SaveData& data, const SaveMember& m) {
    switch (m.type) {
        case SaveMemberType::Boolean:
            data.*m.boolField = true;
            break;
        case SaveMemberType::Int32:
            data.*m.intField = 3;
            break;
        case SaveMemberType::Single:
            data.*m.floatField = 3.0f;
            break;
    }
}

// The names of the store's fields that differ from zero, as the report shows them.
std::vector<std::string> NonZeroFields() {
    std::vector<std::string> names;
    for (const auto& [name, value] : GData::FieldsForReport()) {
        // The report gives text, so zero is recognised by its spelling: false for a bool, 0 for an
        // int or a float.
        if (value != "false" && value != "0")
            names.push_back(name);
    }
    return names;
}

// Names the members of a record that are not zero, in the order of SaveMembers. Each is copied
// alone into a zero record, and a difference from zero then belongs to that member and no other.
std::vector<std::string> NonZeroMembers(const SaveData& data) {
    std::vector<std::string> names;
    const SaveData zero;
    for (const SaveMember& m : SaveMembers()) {
        SaveData probe = zero;
        switch (m.type) {
            case SaveMemberType::Boolean:
                probe.*m.boolField = data.*m.boolField;
                break;
            case SaveMemberType::Int32:
                probe.*m.intField = data.*m.intField;
                break;
            case SaveMemberType::Single:
                probe.*m.floatField = data.*m.floatField;
                break;
        }
        // Compares bits, so a float of -0.0 would be listed although it equals 0.
        if (!SameBits(probe, zero))
            names.push_back(std::string(m.name));
    }
    return names;
}

GData& AddGData(TestScene& scene) {
    return scene.Add("GM").Attach<GData>();
}

}  // namespace

// Puts one member at a time into an otherwise zero record and restores it. The list of changed
// fields must hold exactly the row's field, so a member that goes nowhere, to the wrong field or
// to two fields fails. For b1h the list is firstBHearth alone.
TEST_F(Store, EachMemberLoadsIntoItsOwnFieldOnly) {
    for (const MappingRow& row : Mapping) {
        SCOPED_TRACE(row.member);
        SaveData data;
        SetNonZero(data, MemberNamed(row.member));
        ResetRunState();
        GData::Restore(data);
        EXPECT_EQ(NonZeroFields(), std::vector<std::string>{row.field});
    }
}

// The same check in the other direction, from one field of the store to the record that Snapshot
// returns. Together the two tests also catch a pair that is swapped in both directions, which a
// round trip would not notice.
TEST_F(Store, EachFieldSavesIntoItsOwnMemberOnly) {
    for (const MappingRow& row : Mapping) {
        SCOPED_TRACE(row.field);
        ResetRunState();
        SetNonZero(row.store);
        EXPECT_EQ(NonZeroMembers(GData::Snapshot()), std::vector<std::string>{row.member});
    }
}

TEST_F(Store, CreationLoadsAGoodFileOverEveryField) {
    GData::Restore(DistinctRecord());
    GData::Level(0).time = FloatFromBits(0x7fbeef01);
    GData::Level(4).time = -0.0f;
    GData::Level(8).time = FloatFromBits(0x80000001);
    const SaveData saved = GData::Snapshot();
    WriteSaveFile(EncodeSaveStream(saved));

    // Every field must change: bools flip, numbers take other values.
    ResetRunState();
    GData::totalCorazones = -5;
    GData::shieldCount = 99;
    GData::Level(0).time = 1.0f;
    TestScene scene;
    AddGData(scene);
    scene.Start();

    EXPECT_TRUE(SameBits(GData::Snapshot(), saved));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Loaded"));
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u);
}

TEST_F(Store, LoadWithoutFileKeepsTheStoreAndSaysWhere) {
    GData::Restore(DistinctRecord());
    const SaveData before = GData::Snapshot();
    TestScene scene;
    GData& gdata = AddGData(scene);
    scene.Start();
    gdata.LoadGame();

    EXPECT_TRUE(SameBits(GData::Snapshot(), before));
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u) << "a missing save is no error";
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Save file not found in " + SavePath()));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Save file not found")) << "a first start is not an error";
    EXPECT_FALSE(Log::Contains(LogLevel::Info, "Loaded"));
    EXPECT_FALSE(Files::Exists(SavePath()));
}

TEST_F(Store, LoadOfABadFileKeepsTheStore) {
    // A good stream without its last byte.
    std::vector<std::uint8_t> cut = EncodeSaveStream(SaveData{});
    cut.pop_back();
    // Complete and with the right members, but naming another class, so the contents alone are not
    // enough for it to be accepted.
    const std::vector<std::uint8_t> foreign =
        BuildStream(StreamShape{.className = "Other", .members = MembersOf(SaveData{})});
    // The third input is an empty file.
    for (const auto& bytes : {cut, foreign, std::vector<std::uint8_t>{}}) {
        SCOPED_TRACE(bytes.size());
        WriteSaveFile(bytes);
        // Filled anew for each input, so that a load which gave up halfway would show as a changed
        // field.
        GData::Restore(DistinctRecord());
        const SaveData before = GData::Snapshot();
        TestScene scene;
        AddGData(scene);
        scene.Start();
        EXPECT_TRUE(SameBits(GData::Snapshot(), before));
        EXPECT_FALSE(Log::Contains(LogLevel::Info, "Loaded"));
        // The rejected file stays on disk byte for byte, neither removed nor replaced.
        EXPECT_EQ(ReadSaveFile(), bytes);
    }
}

TEST_F(Store, BlackHeartMemberGoesNowhere) {
    SaveData data = DistinctRecord();
    // The record has this member but the store has no field for it, so a later Snapshot gives 0.
    data.blackH = 1234;
    WriteSaveFile(EncodeSaveStream(data));
    TestScene scene;
    AddGData(scene).LoadGame();
    // Cleared to match what the store can give back. Every other member must still have arrived,
    // so the stray value does not make the load fail.
    data.blackH = 0;
    EXPECT_TRUE(SameBits(GData::Snapshot(), data));
}

TEST_F(Store, SaveGameWritesTheFileThenSaysSaved) {
    TestScene scene;
    GData& gdata = AddGData(scene);
    scene.Start();
    GData::totalCorazones = 250;
    GData::canUseMagnet = true;
    GData::Level(7).time = 61.5f;
    Log::ClearRing();

    gdata.SaveGame();

    const std::optional<SaveData> saved = DecodeSaveStream(ReadSaveFile()).record;
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->corazonesTotal, 250);
    EXPECT_TRUE(saved->canUseMagnet);
    EXPECT_EQ(saved->level2TC3, 61.5f);
    ASSERT_EQ(Log::Recent().size(), 1u);
    EXPECT_EQ(Log::Recent()[0].level, LogLevel::Info);
    EXPECT_EQ(Log::Recent()[0].message, "Saved");
    EXPECT_EQ(EventLog::Count("save"), 1);

    // The next scene's creation brings the saved progress back over whatever is in memory.
    ResetRunState();
    TestScene next;
    AddGData(next);
    next.Start();
    EXPECT_EQ(GData::totalCorazones, 250);
    EXPECT_EQ(GData::Level(7).time, 61.5f);
}

TEST_F(Store, FailedSaveGameKeepsTheOldFileAndNeverSaysSaved) {
    TestScene scene;
    GData& gdata = AddGData(scene);
    GData::totalCorazones = 10;
    // A good save first, with a total of 10, to give the failing one something to keep.
    gdata.SaveGame();
    const std::vector<std::uint8_t> before = ReadSaveFile();
    Log::ClearRing();

    GData::totalCorazones = 20;
    // Makes the write inside the next SaveGame fail.
    Files::InjectFaultForTesting(Files::Fault::Write);
    gdata.SaveGame();

    EXPECT_EQ(ReadSaveFile(), before);
    EXPECT_FALSE(Log::Contains(LogLevel::Info, "Saved"));
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
    // The one event belongs to the first save; the failed one adds none.
    EXPECT_EQ(EventLog::Count("save"), 1);
}

// A run's report shows a save that did not land, with why; the log promises the previous save
// only when there is one to keep.
TEST_F(Store, FailedSaveGameIsAnEventWithItsReason) {
    struct Case {
        const char* name;
        bool earlierSave;
    };
    const Case cases[] = {{"over an earlier save", true}, {"the very first save", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a file behind, which would spoil the second one's claim to be the
        // very first save. Removing a file that does not exist is no error.
        std::filesystem::remove(SavePath());
        TestScene scene;
        GData& gdata = AddGData(scene);
        if (c.earlierSave)
            gdata.SaveGame();
        // Forgets the earlier save's event, so the counts below concern the failing save only.
        EventLog::Clear();
        Log::ClearRing();
        Files::InjectFaultForTesting(Files::Fault::Write);

        gdata.SaveGame();

        ASSERT_EQ(EventLog::Count("save_failed"), 1);
        EXPECT_EQ(EventLog::Count("save"), 0);
        const RunEvent& failed = EventLog::All().back();
        // The detail carries the system's own text for a full disk, followed up by a check that
        // the path is there too.
        EXPECT_NE(failed.detail.find("No space left on device"), std::string::npos) << failed.detail;
        EXPECT_NE(failed.detail.find(SavePath()), std::string::npos) << failed.detail;
        const std::string error = LastMessage(LogLevel::Error);
        // Compares two bools, so the phrase must be present when there was an earlier save and
        // absent when there was none.
        EXPECT_EQ(error.find("the previous save is kept") != std::string::npos, c.earlierSave) << error;
        EXPECT_EQ(Files::Exists(SavePath()), c.earlierSave);
    }
}

TEST_F(Store, BankedHeartsStopAtTheMostTheSaveCanHold) {
    constexpr int Most = std::numeric_limits<std::int32_t>::max();
    constexpr int Least = std::numeric_limits<std::int32_t>::min();
    struct Case {
        int stored;
        int banked;
        int total;
    };
    // The sum stops at the limit instead of wrapping. Most - 3 plus 25 would pass the top by 22
    // and gives Most; Least + 2 with -5 would fall 3 below the bottom and gives Least.
    const Case cases[] = {
        {7, 25, 32},     {Most - 3, 25, Most},   {Most, 1, Most},
        {Most, 0, Most}, {Least + 2, -5, Least},  // an edited save may hold anything; no way round wraps
                                                  // either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " + " << c.banked);
        GData::totalCorazones = c.stored;
        GData::BankHearts(c.banked);
        EXPECT_EQ(GData::totalCorazones, c.total);
    }
}

TEST_F(Store, ChapterQueriesNeedAllThreeBlackHearts) {
    bool* const chapters[3][3] = {
        {&GData::Level(0).blackHeart, &GData::Level(1).blackHeart, &GData::Level(2).blackHeart},
        {&GData::Level(3).blackHeart, &GData::Level(4).blackHeart, &GData::Level(5).blackHeart},
        {&GData::Level(6).blackHeart, &GData::Level(7).blackHeart, &GData::Level(8).blackHeart},
    };
    for (int missing = -1; missing < 9; ++missing) {
        SCOPED_TRACE(testing::Message() << "black heart " << missing << " missing");
        ResetRunState();
        for (int i = 0; i < 9; ++i)
            *chapters[i / 3][i % 3] = i != missing;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(GData::AllHeartsCap(c + 1), missing / 3 != c || missing < 0) << "chapter " << c + 1;
        EXPECT_EQ(GData::AllHeartsAllCaps(), missing < 0);
    }
}

TEST_F(Store, ShieldMeansAtLeastOneHeld) {
    // A negative count is treated as no shield held.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {-1, false}};
    for (const auto& [count, held] : cases) {
        SCOPED_TRACE(count);
        GData::shieldCount = count;
        EXPECT_EQ(GData::Shield(), held);
    }
}

TEST_F(Store, ReportListsEveryFieldInDeclarationOrder) {
    GData::totalCorazones = -12;
    GData::canBoost = true;
    GData::Level(0).time = 0.1f;
    GData::Level(1).time = FloatFromBits(0x7fc00000);
    GData::Level(2).time = -std::numeric_limits<float>::infinity();
    const auto fields = GData::FieldsForReport();
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    const std::vector<std::string> expected = {
        "totalCorazones",   "level1Tutorial",    "canBoost",          "canUseMagnet",      "permaMagnet",
        "shieldCount",      "PermanBoost",       "firstBHearth",      "secondBHearth",     "thirdBHearth",
        "level1Complete",   "level2Complete",    "level3Complete",    "level1TotalHC",     "level2TotalHC",
        "level3TotalHC",    "level1TimeLevelC",  "level2TimeLevelC",  "level3TimeLevelC",  "level1TimeC",
        "level2TimeC",      "level3TimeC",       "firstBHearthC2",    "secondBHearthC2",   "thirdBHearthC2",
        "level1CompleteC2", "level2CompleteC2",  "level3CompleteC2",  "level1TotalHC2",    "level2TotalHC2",
        "level3TotalHC2",   "level1TimeLevelC2", "level2TimeLevelC2", "level3TimeLevelC2", "level1TimeC2",
        "level2TimeC2",     "level3TimeC2",      "firstBHearthC3",    "secondBHearthC3",   "thirdBHearthC3",
        "level1CompleteC3", "level2CompleteC3",  "level3CompleteC3",  "level1TotalHC3",    "level2TotalHC3",
        "level3TotalHC3",   "level1TimeLevelC3", "level2TimeLevelC3", "level3TimeLevelC3", "level1TimeC3",
        "level2TimeC3",     "level3TimeC3",
    };
    EXPECT_EQ(names, expected);
    ASSERT_EQ(fields.size(), 52u);
    EXPECT_EQ(fields[0].second, "-12");
    EXPECT_EQ(fields[1].second, "false");
    EXPECT_EQ(fields[2].second, "true");
    EXPECT_EQ(fields[19].second, "0.100000001");
    EXPECT_EQ(fields[20].second, "\"NaN\"");
    EXPECT_EQ(fields[21].second, "\"-Infinity\"");
}
