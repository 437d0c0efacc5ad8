#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/RunState.h"
#include "progress/Save.h"
#include "progress/SaveFolder.h"
#include "progress/SaveStream.h"
#include "progress/SaveStreamBuilder.h"

namespace {

class SaveFile : public SaveFolder {};

// Stands in for the scene's GData behaviour; the save reads the static store only.
void FillStore() {
    GData::Restore(DistinctRecord());
    GData::Level(1).time = FloatFromBits(0x7fa00bad);
    GData::Level(5).time = -0.0f;
    GData::Level(6).time = FloatFromBits(0x00000003);
}

}  // namespace

TEST_F(SaveFile, MissingFileGivesNoRecordAndNamesThePath) {
    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_EQ(Save::Path(), folder + "/Saved.data");
    // A space parts the fixed text from the path, which here begins with a slash.
    ASSERT_EQ(SavePath().front(), '/');
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Save file not found in " + SavePath()));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Save file not found")) << "a first start is not an error";
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u);
}

TEST_F(SaveFile, SaveThenLoadGivesTheStoreBitForBit) {
    FillStore();
    ASSERT_TRUE(Save::SaveAll().IsOk());

    const std::vector<std::uint8_t> bytes = ReadSaveFile();
    EXPECT_EQ(bytes.size(), 727 + SaveLibraryName.size());
    EXPECT_EQ(bytes, EncodeSaveStream(GData::Snapshot()));

    const std::optional<SaveData> loaded = Save::LoadData();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(SameBits(*loaded, GData::Snapshot()));
    EXPECT_EQ(loaded->blackH, 0);
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Saved.data", "progress.json"}));
}

TEST_F(SaveFile, EverySaveHasTheSameLength) {
    ASSERT_TRUE(Save::SaveAll().IsOk());
    const std::vector<std::uint8_t> fresh = ReadSaveFile();
    FillStore();
    ASSERT_TRUE(Save::SaveAll().IsOk());
    const std::vector<std::uint8_t> played = ReadSaveFile();
    EXPECT_EQ(fresh.size(), played.size());
    EXPECT_NE(fresh, played);
}

TEST_F(SaveFile, FirstSaveCreatesAMissingDataFolder) {
    const std::string nested = folder + "/not/yet/there";
    App::SetDataFolder(nested);
    ASSERT_TRUE(Save::SaveAll().IsOk());
    EXPECT_TRUE(Files::Exists(nested + "/Saved.data"));
}

TEST_F(SaveFile, FailedWriteKeepsThePreviousFileByteForByte) {
    FillStore();
    ASSERT_TRUE(Save::SaveAll().IsOk());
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

        EXPECT_FALSE(Save::SaveAll().IsOk());

        EXPECT_EQ(ReadSaveFile(), before);
        // The progress file is the first save's: a record that did not land is not followed.
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Saved.data", "progress.json"}));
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
    // Dropping the last member before the stream is built gives a file that is not cut off but
    // describes too few values.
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
        const std::string message = LastMessage(LogLevel::Error);
        EXPECT_NE(message.find(SavePath()), std::string::npos) << message;
        EXPECT_NE(message.find("byte "), std::string::npos) << message;
    }
}

// Not an error of the stream, so no decoding error; but it is no save either, and the player's
// file must not be lost to the next save.
TEST_F(SaveFile, StreamOfAnotherClassGivesNoRecordAndNoError) {
    const std::vector<std::uint8_t> bytes =
        BuildStream(StreamShape{.className = "Settings", .members = MembersOf(DistinctRecord())});
    WriteSaveFile(bytes);
    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u);
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
    EXPECT_EQ(ReadSaveFile(), bytes);
}

namespace {

// The name the load announced for the file it could not read, from its warning.
std::string AnnouncedAsideName() {
    const std::string warning = LastMessage(LogLevel::Warning);
    const std::string marker = "moves it to ";
    const std::size_t at = warning.find(marker);
    // Takes everything after the marker, so the name has to end the message: with the marker at
    // 20, it starts at 20 + 12 = 32. Without the marker the result is empty, which the callers'
    // checks turn into a failure.
    return at == std::string::npos ? std::string() : warning.substr(at + marker.size());
}

}  // namespace

TEST_F(SaveFile, SaveThatCannotBeReadIsMovedAsideByTheFirstSaveAndThePlayerToldOnce) {
    std::vector<std::uint8_t> cutByOne = EncodeSaveStream(DistinctRecord());
    cutByOne.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut by one byte", cutByOne},
        {"garbage", {0xde, 0xad, 0xbe, 0xef, 0x00, 0x11}},
        {"empty", {}},
        {"another class",
         BuildStream(StreamShape{.className = "Settings", .members = MembersOf(DistinctRecord())})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::SetDataFolder(folder + "/" + c.name);
        ASSERT_TRUE(Files::CreateFolders(App::DataFolder()).IsOk());
        const std::string path = Save::Path();
        ASSERT_TRUE(Files::AtomicReplace(path, c.bytes).IsOk());
        SaveNotices::Clear();
        Log::ClearRing();

        // Every scene loads again; the player hears of it once.
        EXPECT_FALSE(Save::LoadData().has_value());
        EXPECT_FALSE(Save::LoadData().has_value());
        const std::string aside = AnnouncedAsideName();
        ASSERT_EQ(aside.rfind(path + Save::UnreadableSuffix, 0), 0u) << aside;
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
        ASSERT_TRUE(SaveNotices::Pending());
        const std::string notice = SaveNotices::TakeAll();
        EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
        EXPECT_NE(notice.find(aside), std::string::npos) << notice;
        EXPECT_EQ(ReadFile(path), c.bytes) << "a load never touches the file";

        GData::totalCorazones = 42;
        ASSERT_TRUE(Save::SaveAll().IsOk());
        EXPECT_EQ(ReadFile(aside), c.bytes);
        const std::optional<SaveData> fresh = Save::LoadData();
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(fresh->corazonesTotal, 42);
        // Once the file is good again, saves replace it as usual: one copy aside, no more.
        ASSERT_TRUE(Save::SaveAll().IsOk());
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(App::DataFolder()))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{path, aside, Save::ProgressPath()}));
        EXPECT_FALSE(SaveNotices::Pending());
        GData::ResetStore();
    }
}

TEST_F(SaveFile, MovingAsideNeverReplacesAnEarlierCopy) {
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    WriteSaveFile(garbage);
    EXPECT_FALSE(Save::LoadData().has_value());
    const std::string aside = AnnouncedAsideName();
    ASSERT_FALSE(aside.empty());
    // An earlier copy that happens to hold the very name (a run in the same second).
    const std::vector<std::uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    ASSERT_TRUE(Files::AtomicReplace(aside, earlier).IsOk());

    ASSERT_TRUE(Save::SaveAll().IsOk());

    EXPECT_EQ(ReadFile(aside), earlier);
    EXPECT_EQ(ReadFile(aside + "-2"), garbage);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Kept the save that could not be read as " + aside + "-2"));
}

// Setting the unreadable save aside and writing the new one are two steps; the game killed
// between them (the new save's rename never happening) still leaves a Saved.data, the old
// one, which the next start finds unreadable and tells the player of again.
TEST_F(SaveFile, AKillWhileMovingAsideStillLeavesASave) {
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    WriteSaveFile(garbage);
    EXPECT_FALSE(Save::LoadData().has_value());
    const std::string aside = AnnouncedAsideName();
    ASSERT_FALSE(aside.empty());

    Files::InjectFaultForTesting(Files::Fault::Rename);
    EXPECT_FALSE(Save::SaveAll().IsOk());

    EXPECT_EQ(ReadSaveFile(), garbage) << "Saved.data is there, as it was";
    EXPECT_EQ(ReadFile(aside), garbage);
    Save::ForgetLoads();
    SaveNotices::Clear();
    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_NE(SaveNotices::TakeAll().find("could not be read"), std::string::npos);
    GData::totalCorazones = 7;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    const std::optional<SaveData> fresh = Save::LoadData();
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->corazonesTotal, 7);
    EXPECT_EQ(ReadFile(aside), garbage);
}

// A save cut short by a kill leaves its temporary file; the next run's first load removes it.
TEST_F(SaveFile, TheFirstLoadRemovesTemporariesLeftByAKilledRun) {
    const std::string name = "Saved.data.tmp-" + std::to_string(::getpid()) + "-1";
    ASSERT_TRUE(Files::AtomicReplace(folder + "/" + name, {1, 2, 3}).IsOk());
    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Removed " + name + ", left by a save that was cut short"));
}

TEST_F(SaveFile, SaveThatMayNotBeReadIsNeverReplaced) {
    // Root reads every file whatever its permissions, so there is no forbidden file to test.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which may read any file";
    FillStore();
    ASSERT_TRUE(Save::SaveAll().IsOk());
    const std::vector<std::uint8_t> before = ReadSaveFile();
    ASSERT_EQ(::chmod(SavePath().c_str(), 0), 0);
    GData::ResetStore();

    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_TRUE(SaveNotices::Pending());
    const Status saved = Save::SaveAll();

    EXPECT_FALSE(saved.IsOk());
    EXPECT_NE(saved.Error().find("permission denied"), std::string::npos) << saved.Error();
    EXPECT_NE(LastMessage(LogLevel::Error).find("the previous save is kept"), std::string::npos);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Saved.data"});
    ASSERT_EQ(::chmod(SavePath().c_str(), 0644), 0);
    EXPECT_EQ(ReadSaveFile(), before);
}

TEST_F(SaveFile, SaveThroughALinkUpdatesItsTargetAndKeepsTheLink) {
    const std::string synced = folder + "/synced";
    ASSERT_TRUE(Files::CreateFolders(synced).IsOk());
    std::filesystem::create_symlink("synced/Saved.data", SavePath());
    FillStore();

    ASSERT_TRUE(Save::SaveAll().IsOk());
    GData::totalCorazones = 99;
    ASSERT_TRUE(Save::SaveAll().IsOk());

    EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(std::filesystem::read_symlink(SavePath()), "synced/Saved.data");
    const std::optional<SaveData> loaded = DecodeSaveStream(ReadFile(synced + "/Saved.data")).record;
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->corazonesTotal, 99);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Saved.data", "progress.json", "synced"}));

    // A save there that cannot be read is kept beside it, in the synced folder.
    const std::vector<std::uint8_t> garbage = {1, 2, 3};
    ASSERT_TRUE(Files::AtomicReplace(synced + "/Saved.data", garbage).IsOk());
    EXPECT_FALSE(Save::LoadData().has_value());
    const std::string aside = AnnouncedAsideName();
    EXPECT_EQ(aside.rfind(synced + "/Saved.data" + Save::UnreadableSuffix, 0), 0u) << aside;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    EXPECT_TRUE(std::filesystem::is_symlink(SavePath()));
    EXPECT_EQ(ReadFile(aside), garbage);
    EXPECT_TRUE(DecodeSaveStream(ReadFile(synced + "/Saved.data")).record.has_value());
}

// A huge file costs no more than a save: the load reads only as far as a record can go.
TEST_F(SaveFile, LoadReadsNoFurtherThanARecordCanGo) {
    const std::vector<std::uint8_t> good = EncodeSaveStream(DistinctRecord());
    WriteSaveFile(good);
    // Extends the file to 1 GiB (2^30 bytes) with zero bytes behind the good record, so the load
    // also has to accept trailing content.
    ASSERT_EQ(::truncate(SavePath().c_str(), 1ll << 30), 0);
    const std::optional<SaveData> loaded = Save::LoadData();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(SameBits(*loaded, DistinctRecord()));
}

TEST_F(SaveFile, AnotherCopyOnTheSameFolderIsToldOfOnceAndSavesStillLand) {
    // Another copy of the game holds the folder's lock, as a second process would.
    const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    EXPECT_FALSE(Save::LoadData().has_value());
    EXPECT_FALSE(Save::LoadData().has_value());
    ASSERT_TRUE(Save::SaveAll().IsOk());

    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u);
    const std::string notice = SaveNotices::TakeAll();
    EXPECT_NE(notice.find("Another copy of the game"), std::string::npos) << notice;
    EXPECT_TRUE(Save::LoadData().has_value());
    ::close(other);
    // With the other copy gone the lock is ours, and a later copy is the one told.
    EXPECT_EQ(App::LockDataFolder(), App::FolderLock::Ours);
}
