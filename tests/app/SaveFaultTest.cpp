#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/SaveData.h"
#include "progress/SaveStream.h"
#include "support/ChildProcess.h"
#include "support/Commands.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int StoredHearts = 1234;
constexpr int SavesPerScript = 600;

// Owns the magnet and the boost, so every press of their shop switches saves.
SaveData SeedRecord() {
    SaveData data;
    data.corazonesTotal = StoredHearts;
    data.permaMagnet = true;
    data.PermaBoost = true;
    return data;
}

// The shop, then a switch pressed in every frame: a save in every frame until the end.
std::string WriteSavingScript(const std::string& folder) {
    const std::string path = folder + "/saving.txt";
    std::ofstream out(path);
    out << "0.05 press ShopButton\n";
    for (int i = 0; i < SavesPerScript; ++i) {
        out << 0.1 + 0.02 * i << (i % 2 == 0 ? " press BuyMagnetButton\n" : " press BuyBoostButton\n");
    }
    out << 0.2 + 0.02 * SavesPerScript << " quit\n";
    return path;
}

// A copy of the game whose standard error we read, to kill it after a chosen number of saves.
struct Copy {
    pid_t pid = -1;
    int err = -1;
    int savesToKillAfter = 0;
    int linesToKillAfter = 0;  // any line of its log, when not 0: a kill anywhere in the run
    int saves = 0;
    int lines = 0;
    std::string log;
    std::string pending;
};

Copy Start(const std::string& script, const std::string& dataDir, int savesToKillAfter) {
    Copy copy;
    copy.savesToKillAfter = savesToKillAfter;
    const ChildProcess child = StartReadingErrors(
        {HEARTRUN_BINARY, "--headless", "--scene", "0", "--script", script, "--data-dir", dataDir});
    if (child.pid < 0)
        ADD_FAILURE() << "cannot start " << HEARTRUN_BINARY;
    copy.pid = child.pid;
    copy.err = child.errorPipe;
    return copy;
}

// Reads every copy's messages, and kills each with SIGKILL once it has saved as often as
// chosen: the kill lands wherever that copy is by then, often inside its next save.
void KillWhenDue(std::vector<Copy>& copies) {
    for (;;) {
        std::vector<pollfd> watched;
        std::vector<Copy*> owners;
        for (Copy& copy : copies) {
            if (copy.err >= 0) {
                watched.push_back(pollfd{copy.err, POLLIN, 0});
                owners.push_back(&copy);
            }
        }
        if (watched.empty())
            return;
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            Copy& copy = *owners[i];
            char chunk[4096];
            const ssize_t n = ::read(copy.err, chunk, sizeof chunk);
            if (n > 0) {
                copy.log.append(chunk, static_cast<std::size_t>(n));
                copy.pending.append(chunk, static_cast<std::size_t>(n));
                for (std::size_t end; (end = copy.pending.find('\n')) != std::string::npos;) {
                    if (copy.pending.compare(0, end, "[info] progress: Saved") == 0)
                        ++copy.saves;
                    ++copy.lines;
                    copy.pending.erase(0, end + 1);
                }
                const bool due = copy.linesToKillAfter > 0 ? copy.lines >= copy.linesToKillAfter
                                                           : copy.saves >= copy.savesToKillAfter;
                if (due && copy.pid > 0)
                    ::kill(copy.pid, SIGKILL);
                continue;
            }
            ::close(copy.err);
            copy.err = -1;
            int status = 0;
            ::waitpid(copy.pid, &status, 0);
            copy.pid = -1;
        }
    }
}

// What a kill may leave: the save, old or new but always whole, and the temporary file of a
// write it cut short. Never a torn save, never a save taken for unreadable.
void ExpectOnlyWholeSaves(const std::string& dataDir) {
    const std::vector<std::uint8_t> bytes = [&] {
        std::ifstream in(dataDir + "/Saved.data", std::ios::binary);
        return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    }();
    ASSERT_EQ(bytes.size(), 727 + SaveLibraryName.size());
    const DecodedSave decoded = DecodeSaveStream(bytes);
    ASSERT_TRUE(decoded.record.has_value()) << decoded.error;
    EXPECT_EQ(decoded.record->corazonesTotal, StoredHearts);
    EXPECT_TRUE(decoded.record->permaMagnet);
    EXPECT_TRUE(decoded.record->PermaBoost);
    // The progress file, when a save got that far, is as whole as the record.
    if (fs::exists(dataDir + "/progress.json")) {
        const std::string text = ReadWholeFile(dataDir + "/progress.json");
        const nlohmann::json progress = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(progress.is_object()) << text;
        EXPECT_EQ(progress["version"], 1) << text;
    }
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Saved.data" || name.rfind("Saved.data.tmp-", 0) == 0 ||
                    name == "progress.json" || name.rfind("progress.json.tmp-", 0) == 0)
            << name;
    }
}

class SaveFault : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-kill");
        dataDir = folder + "/data";
        fs::create_directories(dataDir);
        const std::vector<std::uint8_t> seed = EncodeSaveStream(SeedRecord());
        std::ofstream(dataDir + "/Saved.data", std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        script = WriteSavingScript(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Raw draws of a seeded generator: the same kills on every machine and library.
    int SavesBeforeKill() { return 1 + static_cast<int>(random() % 40); }

    std::string folder;
    std::string dataDir;
    std::string script;
    std::mt19937 random{20240611u};
};

}  // namespace

TEST_F(SaveFault, OneCopyKilledWhileSavingLeavesAWholeSave) {
    for (int run = 0; run < 16; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << " (seed 20240611)");
        std::vector<Copy> copies;
        copies.push_back(Start(script, dataDir, SavesBeforeKill()));
        KillWhenDue(copies);
        EXPECT_GE(copies[0].saves, copies[0].savesToKillAfter) << copies[0].log;
        ExpectOnlyWholeSaves(dataDir);
        EXPECT_EQ(copies[0].log.find("could not be read"), std::string::npos) << copies[0].log;
    }
}

TEST_F(SaveFault, TwoCopiesOnOneFolderKilledWhileSavingLeaveAWholeSave) {
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << " (seed 20240611)");
        std::vector<Copy> copies;
        copies.push_back(Start(script, dataDir, SavesBeforeKill()));
        copies.push_back(Start(script, dataDir, SavesBeforeKill()));
        KillWhenDue(copies);
        ExpectOnlyWholeSaves(dataDir);
        for (const Copy& copy : copies) {
            EXPECT_GE(copy.saves, copy.savesToKillAfter) << "every save of both landed:\n" << copy.log;
            EXPECT_EQ(copy.log.find("Could not save"), std::string::npos) << copy.log;
        }
        // Whichever started second heard of the first, at most one of them.
        const auto warned = std::count_if(copies.begin(), copies.end(), [](const Copy& copy) {
            return copy.log.find("Another copy of the game is using") != std::string::npos;
        });
        EXPECT_LE(warned, 1);
    }
}

namespace {

// How many kills the random-moment test makes; HEARTRUN_KILLS asks for more (200 for a long run).
int KillCount() {
    const char* asked = std::getenv("HEARTRUN_KILLS");
    const int count = asked != nullptr ? std::atoi(asked) : 0;
    return count > 0 ? count : 30;
}

}  // namespace

// Kills after a random number of lines of the game's log: in its start, its load, the setting
// aside of a save it could not read (every other run starts with one), its saves. Whatever the
// moment, the folder holds a save (the unreadable one or a whole new one), every unreadable
// one is kept, and no temporary file of an earlier run is left: each start removes them.
TEST_F(SaveFault, KilledAtRandomMomentsLeavesASaveAndNoOldTemporaries) {
    const std::string garbage = "no save, just bytes";
    int keptAside = 0;
    bool unreadableThere = false;  // until a run gets as far as its first save
    for (int run = 0; run < KillCount(); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << " (seed 20240611)");
        if (run % 2 == 1) {
            std::ofstream(dataDir + "/Saved.data", std::ios::binary | std::ios::trunc) << garbage;
            unreadableThere = true;
        }
        std::vector<Copy> copies;
        copies.push_back(Start(script, dataDir, 0));
        copies[0].linesToKillAfter = 1 + static_cast<int>(random() % 12);
        const pid_t pid = copies[0].pid;
        KillWhenDue(copies);

        const std::string saved = ReadWholeFile(dataDir + "/Saved.data");
        const DecodedSave decoded = DecodeSaveStream(std::vector<std::uint8_t>(saved.begin(), saved.end()));
        EXPECT_TRUE(decoded.record.has_value() || (unreadableThere && saved == garbage))
            << saved.size() << " bytes\n"
            << copies[0].log;
        unreadableThere = !decoded.record.has_value();
        keptAside = 0;
        for (const auto& entry : fs::directory_iterator(dataDir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Saved.data.unreadable-", 0) == 0) {
                ++keptAside;
                EXPECT_EQ(ReadWholeFile(entry.path().string()), garbage) << name;
            } else if (name != "Saved.data" && name != "progress.json" &&
                       name.rfind("progress.json.unreadable-", 0) != 0) {
                const std::string own = ".tmp-" + std::to_string(pid) + "-";
                EXPECT_TRUE(name.rfind("Saved.data" + own, 0) == 0 ||
                            name.rfind("progress.json" + own, 0) == 0)
                    << "only the killed run's own temporary may be left: " << name;
            }
        }
    }
    EXPECT_GE(keptAside, 1) << "some runs got as far as setting the unreadable save aside";
    std::cout << KillCount() << " kills; " << keptAside << " unreadable saves kept aside\n";
}
