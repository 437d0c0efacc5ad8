#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "progress/SaveFolder.h"
#include "settings/Settings.h"

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class FailedWriteNotice : public SaveFolder {};

}  // namespace

// Whatever keeps the save from landing, the player is told what failed, that what they did
// since is only in memory, and what to do; once, however often the game tries again.
TEST_F(FailedWriteNotice, EachWayASaveFailsIsToldOnce) {
    struct Case {
        const char* name;
        void (*makeBlocked)(const std::string& path);
        Files::Fault fault;
        std::string cause;
        std::string whatToDo;
    };
    const Case cases[] = {
        {"a folder of the save's name", [](const std::string& path) { fs::create_directories(path); },
         Files::Fault::None, "it is a folder, not a regular file", "away or remove it"},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         Files::Fault::None, "it is a named pipe, not a regular file", "away or remove it"},
        {"a link to the null device", [](const std::string& path) { fs::create_symlink("/dev/null", path); },
         Files::Fault::None, "it is a link to /dev/null, a device, not a regular file", "away or remove it"},
        {"a link loop", [](const std::string& path) { fs::create_symlink(fs::path(path).filename(), path); },
         Files::Fault::None, "it is a link loop", "away or remove it"},
        {"a full disk", [](const std::string&) {}, Files::Fault::Write, "No space left on device",
         "Free some space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::SetDataFolder(folder + "/" + c.name);
        ASSERT_TRUE(Files::CreateFolders(App::DataFolder()).IsOk());
        const std::string path = Save::Path();
        c.makeBlocked(path);
        SaveNotices::Clear();

        for (int attempt = 0; attempt < 3; ++attempt) {
            Files::InjectFaultForTesting(c.fault);
            EXPECT_FALSE(Save::SaveAll().IsOk());
        }
        ASSERT_TRUE(SaveNotices::Pending());
        const std::string notice = SaveNotices::TakeAll();
        EXPECT_TRUE(Has(notice, "Your progress could not be saved to " + path + ": " + c.cause)) << notice;
        EXPECT_TRUE(Has(notice, "only in memory")) << notice;
        EXPECT_TRUE(Has(notice, c.whatToDo)) << notice;
        EXPECT_EQ(notice.find("could not be saved"), notice.rfind("could not be saved"))
            << "told once: " << notice;
    }
}

// Told once per cause; a save that landed in between makes the next failure news again.
TEST_F(FailedWriteNotice, ToldAgainForANewCauseAndAfterASuccess) {
    auto failWith = [](Files::Fault fault) {
        Files::InjectFaultForTesting(fault);
        EXPECT_FALSE(Save::SaveAll().IsOk());
    };
    failWith(Files::Fault::Write);
    failWith(Files::Fault::Write);
    EXPECT_TRUE(Has(SaveNotices::TakeAll(), "No space left on device"));
    failWith(Files::Fault::Sync);
    const std::string second = SaveNotices::TakeAll();
    EXPECT_TRUE(Has(second, "Input/output error")) << second;

    ASSERT_TRUE(Save::SaveAll().IsOk());
    EXPECT_FALSE(SaveNotices::Pending());
    failWith(Files::Fault::Sync);
    EXPECT_TRUE(Has(SaveNotices::TakeAll(), "Input/output error")) << "failing again after a success";
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Saved.data", "progress.json"}))
        << "the good save stays";
}

// A pipe in the save's place is found at the load: the player hears before playing, not after,
// and the save that follows is refused at once instead of waiting for a reader for ever.
TEST_F(FailedWriteNotice, SaveThatIsAPipeIsToldAtTheLoad) {
    ASSERT_EQ(::mkfifo(SavePath().c_str(), 0600), 0);
    EXPECT_FALSE(Save::LoadData().has_value());
    const std::string notice = SaveNotices::TakeAll();
    EXPECT_TRUE(Has(notice, "could not be saved to " + SavePath() + ": it is a named pipe")) << notice;
    EXPECT_FALSE(Save::SaveAll().IsOk());
    EXPECT_FALSE(SaveNotices::Pending()) << "the same cause, told already";
    struct stat info {};
    ASSERT_EQ(::lstat(SavePath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(FailedWriteNotice, SettingsThatCannotBeWrittenAreTold) {
    const std::string path = Settings::Path();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(Settings::MusicSteps(), Settings::VolumeSteps) << "the defaults";
    const std::string atLoad = SaveNotices::TakeAll();
    EXPECT_TRUE(Has(atLoad, "Your settings could not be saved to " + path + ": it is a named pipe"))
        << atLoad;
    EXPECT_TRUE(Has(atLoad, "last only until the game ends")) << atLoad;
    EXPECT_FALSE(Settings::StepMusic(-1).IsOk());
    EXPECT_EQ(Settings::MusicSteps(), Settings::VolumeSteps - 1) << "kept in memory";
    EXPECT_FALSE(SaveNotices::Pending());

    fs::remove(path);
    ASSERT_TRUE(Settings::StepMusic(-1).IsOk());
    Files::InjectFaultForTesting(Files::Fault::Write);
    EXPECT_FALSE(Settings::StepMusic(-1).IsOk());
    const std::string full = SaveNotices::TakeAll();
    EXPECT_TRUE(Has(full, "Your settings could not be saved to " + path + ": No space left on device"))
        << full;
}
