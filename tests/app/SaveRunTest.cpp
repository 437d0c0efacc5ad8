#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunBinary.h"
#include "progress/SaveStream.h"
#include "support/Commands.h"
#include "support/TestFolder.h"

// The real game over its real menu: what a player's data folder holds after a run, and what
// the run's report says about its saves.
namespace {

namespace fs = std::filesystem;

// The menu, then quitting it, which saves.
std::string MenuThenQuit(const std::string& rest) {
    // The pipe test pastes this string into a shell command line, so the path is quoted here and
    // callers quote the paths inside rest themselves.
    return "--headless --scene 0 --script '" + FixturePath("scripts/quit_soon.txt") + "' " + rest;
}

std::vector<nlohmann::json> EventsOfKind(const nlohmann::json& report, const std::string& kind) {
    std::vector<nlohmann::json> found;
    // The report is const, so [] cannot add a missing key: "events" and the "kind" of each event
    // have to be there.
    for (const auto& event : report["events"]) {
        if (event["kind"] == kind)
            found.push_back(event);
    }
    return found;
}

class SaveRun : public testing::Test {
protected:
    // TearDown removes the folder even after a failed ASSERT, which only leaves the test body.
    void SetUp() override { folder = FreshTestFolder("heartrun-saverun"); }
    void TearDown() override { fs::remove_all(folder); }
    std::string folder;
};

}  // namespace

TEST_F(SaveRun, UnreadableSaveIsKeptAsideAndTheMenuTellsThePlayerOnce) {
    const std::string garbage = "this was a save once";
    const std::string data = folder + "/data";
    fs::create_directories(data);
    std::ofstream(data + "/Saved.data") << garbage;

    const BinaryRun damaged =
        RunHeartrun(MenuThenQuit("--data-dir '" + data + "' --report '" + data + "/../r.json'"));
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    const nlohmann::json report = ParseJsonOrFail(ReadWholeFile(folder + "/r.json"), "the report");
    const std::vector<nlohmann::json> notices = EventsOfKind(report, "notice");
    ASSERT_EQ(notices.size(), 1u) << report.dump(2);
    const std::string told = notices[0]["detail"];
    EXPECT_NE(told.find("could not be read"), std::string::npos) << told;
    ASSERT_EQ(EventsOfKind(report, "save").size(), 1u) << report.dump(2);

    const std::vector<std::string> names = FolderEntries(data);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Saved.data");
    EXPECT_EQ(names[2], "progress.json");
    ASSERT_EQ(names[1].rfind("Saved.data.unreadable-", 0), 0u) << names[1];
    EXPECT_NE(told.find(data + "/" + names[1]), std::string::npos) << "the player is told where: " << told;
    EXPECT_EQ(ReadWholeFile(data + "/" + names[1]), garbage);
    const std::string fresh = ReadWholeFile(data + "/Saved.data");
    EXPECT_TRUE(DecodeSaveStream(std::vector<std::uint8_t>(fresh.begin(), fresh.end())).record.has_value());

    // The next run finds a good save: nothing to tell, nothing more kept aside.
    const BinaryRun again =
        RunHeartrun(MenuThenQuit("--data-dir '" + data + "' --report '" + data + "/../r.json'"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const nlohmann::json second = ParseJsonOrFail(ReadWholeFile(folder + "/r.json"), "the report");
    EXPECT_TRUE(EventsOfKind(second, "notice").empty()) << second.dump(2);
    EXPECT_EQ(FolderEntries(data), names);
}

TEST_F(SaveRun, FailedSaveIsAnEventOfTheReport) {
    // A data folder that cannot be made, because a file holds its name: the quit's save fails.
    std::ofstream(folder + "/data") << "a file, not a folder";
    const BinaryRun blocked =
        RunHeartrun(MenuThenQuit("--data-dir '" + folder + "/data/inner' --report '" + folder + "/r.json'"));
    ASSERT_EQ(blocked.exitCode, 0) << blocked.err;
    const nlohmann::json report = ParseJsonOrFail(ReadWholeFile(folder + "/r.json"), "the report");
    const std::vector<nlohmann::json> failed = EventsOfKind(report, "save_failed");
    ASSERT_EQ(failed.size(), 1u) << report.dump(2);
    // get makes a std::string of the value, because find on the JSON value itself would look for a
    // key.
    EXPECT_NE(failed[0]["detail"].get<std::string>().find(folder + "/data/inner"), std::string::npos)
        << failed[0].dump();
    EXPECT_TRUE(EventsOfKind(report, "save").empty());
    EXPECT_NE(blocked.err.find("Could not save to"), std::string::npos) << blocked.err;
    EXPECT_EQ(blocked.err.find("the previous save is kept"), std::string::npos) << "there is none:\n"
                                                                                << blocked.err;
}

TEST_F(SaveRun, ReportThroughALinkLandsInItsTarget) {
    fs::create_directories(folder + "/kept");
    // A relative target is resolved from the link's own folder, so this leads to
    // folder/kept/report.json, which does not exist until the game writes it.
    fs::create_symlink("kept/report.json", folder + "/report.json");
    const BinaryRun linked =
        RunHeartrun(MenuThenQuit("--data-dir '" + folder + "/data' --report '" + folder + "/report.json'"));
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    // Renaming a finished temporary file onto the path would replace the link with a plain file
    // and fail here.
    EXPECT_TRUE(fs::is_symlink(folder + "/report.json"));
    const nlohmann::json report = ParseJsonOrFail(ReadWholeFile(folder + "/kept/report.json"), "the report");
    EXPECT_EQ(report["scene"], 0);
}

TEST_F(SaveRun, ReportIntoAPipeIsWrittenInPlace) {
    const std::string pipe = folder + "/report.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reader goes to the background first, because opening a pipe for writing normally blocks
    // until someone reads. The final wait lets cat finish, so read.json is complete when the shell
    // returns. If the game fails, && skips the wait and the command's status is not 0.
    const std::string command = "cd " + Quoted(folder) + " && { cat report.fifo > read.json & } && " +
                                Quoted(HEARTRUN_BINARY) + " " +
                                MenuThenQuit("--data-dir data --report report.fifo") + " && wait";
    ASSERT_EQ(RunCommand(command), 0);
    struct stat info {};
    // lstat looks at the path itself, so a regular file put in the pipe's place would be noticed.
    ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    const nlohmann::json report = ParseJsonOrFail(ReadWholeFile(folder + "/read.json"), "the piped report");
    EXPECT_EQ(report["scene"], 0);
}

// The save's place taken by what cannot hold a save: the run ends as usual, the menu tells the
// player once, the report has the notice, and what was there is left as it was.
TEST_F(SaveRun, SaveThatCannotLandIsToldOnTheMenu) {
    struct Case {
        const char* name;
        void (*block)(const std::string& path);
        std::string cause;
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "it is a named pipe, not a regular file"},
        {"a folder", [](const std::string& path) { fs::create_directories(path); },
         "it is a folder, not a regular file"},
        {"a link to the null device", [](const std::string& path) { fs::create_symlink("/dev/null", path); },
         "it is a link to /dev/null, a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = folder + "/" + c.name;
        fs::create_directories(data);
        c.block(data + "/Saved.data");
        const BinaryRun run =
            RunHeartrun(MenuThenQuit("--data-dir '" + data + "' --report '" + folder + "/r.json'"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json report = ParseJsonOrFail(ReadWholeFile(folder + "/r.json"), "the report");
        const std::vector<nlohmann::json> notices = EventsOfKind(report, "notice");
        ASSERT_EQ(notices.size(), 1u) << report.dump(2);
        const std::string told = notices[0]["detail"];
        EXPECT_NE(told.find("Your progress could not be saved to " + data + "/Saved.data: " + c.cause),
                  std::string::npos)
            << told;
        EXPECT_TRUE(EventsOfKind(report, "save").empty()) << report.dump(2);
        EXPECT_FALSE(EventsOfKind(report, "save_failed").empty()) << report.dump(2);
        EXPECT_EQ(FolderEntries(data), std::vector<std::string>{"Saved.data"});
    }
}
