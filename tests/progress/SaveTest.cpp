#include <gtest/gtest.h>

#include "level/RunState.h"
#include "progress/Save.h"
#include "progress/SaveFolder.h"
#include "progress/SaveStream.h"
#include "progress/SaveStreamBuilder.h"

namespace {

class SaveFile : public SaveFolder {};

// Stands in for the scene's GData behaviour; the save reads the static store only.
const GData& AnyGData() {
    static const GData gdata;
    return gdata;
}

void FillStore() {
    GData::Restore(DistinctRecord());
    GData::level2TimeC = FloatFromBits(0x7fa00bad);
    GData::level3TimeC2 = -0.0f;
    GData::level1TimeC3 = FloatFromBits(0x00000003);
}

}  // namespace

TEST_F(SaveFile, MissingFileGivesNoRecordAndNamesThePath) {
    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_EQ(Save::Path(), folder + "/Saved.data");
    // The fixed text runs straight into the path, which here begins with a slash.
    ASSERT_EQ(SavePath().front(), '/');
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Save file not found in" + SavePath()));
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
}

TEST_F(SaveFile, SaveThenLoadGivesTheStoreBitForBit) {
    FillStore();
    ASSERT_TRUE(Save::SaveAll(AnyGData()).IsOk());

    const std::vector<std::uint8_t> bytes = ReadSaveFile();
    EXPECT_EQ(bytes.size(), 727 + SaveLibraryName.size());
    EXPECT_EQ(bytes, EncodeSaveStream(GData::Snapshot()));

    const std::optional<SaveData> loaded = Save::LoadData();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(SameBits(*loaded, GData::Snapshot()));
    EXPECT_EQ(loaded->blackH, 0);
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Saved.data"});
}

TEST_F(SaveFile, EverySaveHasTheSameLength) {
    ASSERT_TRUE(Save::SaveAll(AnyGData()).IsOk());
    const std::vector<std::uint8_t> fresh = ReadSaveFile();
    FillStore();
    ASSERT_TRUE(Save::SaveAll(AnyGData()).IsOk());
    const std::vector<std::uint8_t> played = ReadSaveFile();
    EXPECT_EQ(fresh.size(), played.size());
    EXPECT_NE(fresh, played);
}

TEST_F(SaveFile, FirstSaveCreatesAMissingDataFolder) {
    const std::string nested = folder + "/not/yet/there";
    App::SetDataFolder(nested);
    ASSERT_TRUE(Save::SaveAll(AnyGData()).IsOk());
    EXPECT_TRUE(Files::Exists(nested + "/Saved.data"));
}

TEST_F(SaveFile, FailedWriteKeepsThePreviousFileByteForByte) {
    FillStore();
    ASSERT_TRUE(Save::SaveAll(AnyGData()).IsOk());
    const std::vector<std::uint8_t> before = ReadSaveFile();

    struct Case {
        const char* name;
        Files::Fault fault;
    };
    const Case cases[] = {
        {"storage full while writing", Files::Fault::Write},
        {"sync fails", Files::Fault::Sync},
        {"rename fails", Files::Fault::Rename},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearRing();
        ResetRunState();
        GData::totalCorazones = 5;
        Files::InjectFaultForTesting(c.fault);

        EXPECT_FALSE(Save::SaveAll(AnyGData()).IsOk());

        EXPECT_EQ(ReadSaveFile(), before);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Saved.data"});
        ASSERT_EQ(Log::CountOf(LogLevel::Error), 1u);
        EXPECT_NE(Log::Recent().back().message.find(SavePath()), std::string::npos)
            << Log::Recent().back().message;
        const std::optional<SaveData> kept = Save::LoadData();
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->corazonesTotal, DistinctRecord().corazonesTotal);
    }
}

TEST_F(SaveFile, FileThatDoesNotDecodeIsReportedAndLeftAlone) {
    std::vector<std::uint8_t> cut = EncodeSaveStream(DistinctRecord());
    cut.resize(400);
    std::vector<StreamMember> members = MembersOf(DistinctRecord());
    members.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut short", cut},
        {"foreign content", {'{', '"', 'a', '"', ':', '1', '}'}},
        {"a member missing", BuildStream(StreamShape{.members = members})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearRing();
        WriteSaveFile(c.bytes);

        EXPECT_FALSE(Save::LoadData().has_value());

        EXPECT_EQ(ReadSaveFile(), c.bytes);
        ASSERT_EQ(Log::CountOf(LogLevel::Error), 1u);
        const std::string message = Log::Recent().back().message;
        EXPECT_NE(message.find(SavePath()), std::string::npos) << message;
        EXPECT_NE(message.find("byte "), std::string::npos) << message;
    }
}

TEST_F(SaveFile, StreamOfAnotherClassGivesNoRecordAndNoMessage) {
    const std::vector<std::uint8_t> bytes =
        BuildStream(StreamShape{.className = "Settings", .members = MembersOf(DistinctRecord())});
    WriteSaveFile(bytes);
    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_TRUE(Log::Recent().empty());
    EXPECT_EQ(ReadSaveFile(), bytes);
}
