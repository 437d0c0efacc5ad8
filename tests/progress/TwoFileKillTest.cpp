#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "leveltable/LevelTable.h"
#include "progress/SaveFolder.h"
#include "progress/SaveStream.h"
#include "support/TenLevels.h"

// A save is two files, the record first. A copy of the game killed at any moment of its saves
// must leave both whole, and after a restart nothing may say a level is finished that the
// record does not, nor the reverse once the next save has landed.
namespace {

using Json = nlohmann::json;

// Save number k finishes the levels whose bit is set in k: every save changes some level, in
// the record, in the progress file or in both.
bool CompleteIn(std::uint32_t k, std::size_t level) {
    return ((k >> level) & 1u) != 0;
}

int replacesBeforeKill = 0;

// Called after every file the child's saves replace: the kill lands right after one of them.
void KillAfterEnoughReplaces(const std::string& /*path*/) {
    if (--replacesBeforeKill == 0)
        ::raise(SIGKILL);
}

// Saves state k in both files; a save that fails ends the child, for the parent to see.
void SaveState(std::uint32_t k) {
    for (std::size_t i = 0; i < TenLevelRows.size(); ++i) {
        GData::Level(i).complete = CompleteIn(k, i);
        GData::Level(i).finishes = static_cast<int>(k);
    }
    if (!Save::SaveAll())
        ::_exit(3);
}

// The child: saves state 1, 2, 3... until it is killed right after its given file replaced.
[[noreturn]] void SaveUntilKilled(int replaces) {
    LevelTable::Use(TenLevelRows);
    replacesBeforeKill = replaces;
    Files::SetReplacedHook(KillAfterEnoughReplaces);
    for (std::uint32_t k = 1;; ++k) {
        SaveState(k);
    }
}

// The other child: saves state 1, 2, 3... for ever, telling the parent after each save has
// landed, for a kill from outside at whatever moment it finds the child in.
[[noreturn]] void SaveForEver(int report) {
    LevelTable::Use(TenLevelRows);
    for (std::uint32_t k = 1;; ++k) {
        SaveState(k);
        if (::write(report, &k, sizeof k) != static_cast<ssize_t>(sizeof k))
            ::_exit(4);
    }
}

class TwoFileKill : public SaveFolder {
protected:
    [[nodiscard]] Json Progress() const {
        std::ifstream in(folder + "/progress.json");
        return Json::parse(in, nullptr, false);
    }
    [[nodiscard]] std::optional<SaveData> Record() const { return DecodeSaveStream(ReadSaveFile()).record; }

    // What the progress file repeats of the record is what the record holds.
    void ExpectBothFilesAgree() const {
        const Json progress = Progress();
        const std::optional<SaveData> record = Record();
        ASSERT_TRUE(record.has_value());
        ASSERT_TRUE(progress.is_object());
        const SaveData& r = *record;
        const bool recordSays[9] = {r.level1C,  r.level2C,  r.level3C,  r.level1C2, r.level2C2,
                                    r.level3C2, r.level1C3, r.level2C3, r.level3C3};
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_EQ(progress["levels"][std::string(TenLevelRows[i].key)]["complete"], recordSays[i])
                << TenLevelRows[i].key;
    }
};

}  // namespace

TEST_F(TwoFileKill, AKillBetweenOrAfterTheTwoFilesLeavesBothWholeAndNeverInDisagreementAfterARestart) {
    for (int replaces = 1; replaces <= 8; ++replaces) {
        // Odd: killed between a save's record and its progress file; even: after both.
        SCOPED_TRACE(testing::Message() << "killed after file " << replaces);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveUntilKilled(replaces);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const std::uint32_t recordSave = static_cast<std::uint32_t>(replaces + 1) / 2;
        const std::uint32_t progressSave = static_cast<std::uint32_t>(replaces) / 2;
        const std::optional<SaveData> record = Record();
        ASSERT_TRUE(record.has_value()) << "the record is whole";
        EXPECT_EQ(record->level1C, CompleteIn(recordSave, 0));
        EXPECT_EQ(record->level2C, CompleteIn(recordSave, 1));
        const Json progress = Progress();
        if (progressSave == 0) {
            EXPECT_TRUE(progress.is_discarded()) << "no progress file yet";
        } else {
            ASSERT_TRUE(progress.is_object()) << "the progress file is whole";
            EXPECT_EQ(progress["levels"]["c1l1"]["finishes"], progressSave);
        }

        ResetRunState();
        LevelTable::Use(TenLevelRows);
        GData{}.LoadGame();
        for (std::size_t i = 0; i < TenLevelRows.size(); ++i) {
            SCOPED_TRACE(TenLevelRows[i].key);
            // The nine the record holds come from it, whatever the progress file repeats.
            EXPECT_EQ(GData::Level(i).complete, CompleteIn(i < 9 ? recordSave : progressSave, i));
        }
        EXPECT_EQ(GData::Level(0).finishes, static_cast<int>(progressSave));
        ASSERT_TRUE(Save::SaveAll().IsOk());
        ExpectBothFilesAgree();
        ResetRunState();
        std::filesystem::remove(folder + "/progress.json");
    }
}

TEST_F(TwoFileKill, AKillAtAnyMomentOfASaveLeavesTwoWholeFilesThatNeverDisagreeAfterARestart) {
    std::mt19937 random{20261231u};
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << " (seed 20261231)");
        const std::uint32_t savesBeforeKill = 1 + random() % 30;
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            SaveForEver(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::uint32_t landed = 0;
        while (landed < savesBeforeKill && ::read(pipeEnds[0], &landed, sizeof landed) == sizeof landed) {
        }
        // The kill lands wherever the next save is by then: in the record, between the two
        // files, in the progress file, or after both.
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped saving by itself";
        // A busy machine lets the child run ahead of what was read: the last save it told of.
        for (std::uint32_t later = 0; ::read(pipeEnds[0], &later, sizeof later) == sizeof later;)
            landed = later;
        ::close(pipeEnds[0]);
        ASSERT_GE(landed, savesBeforeKill);

        const std::optional<SaveData> record = Record();
        ASSERT_TRUE(record.has_value()) << "the record is whole";
        const Json progress = Progress();
        ASSERT_TRUE(progress.is_object()) << "the progress file is whole";
        const int progressSave = progress["levels"]["c1l1"]["finishes"].get<int>();
        // Each file is that of the last save that landed or of the one the kill cut short, and
        // the progress file is never ahead of the record.
        EXPECT_GE(progressSave, static_cast<int>(landed));
        EXPECT_LE(progressSave, static_cast<int>(landed) + 1);

        ResetRunState();
        LevelTable::Use(TenLevelRows);
        GData{}.LoadGame();
        // Two saves in a row always differ in the first level, so it tells which one the record is.
        const std::uint32_t recordSave = CompleteIn(landed + 1, 0) == record->level1C ? landed + 1 : landed;
        EXPECT_GE(recordSave, static_cast<std::uint32_t>(progressSave));
        for (std::size_t i = 0; i < TenLevelRows.size(); ++i) {
            SCOPED_TRACE(TenLevelRows[i].key);
            // The nine the record holds come from it; the tenth from the progress file.
            const std::uint32_t from = i < 9 ? recordSave : static_cast<std::uint32_t>(progressSave);
            EXPECT_EQ(GData::Level(i).complete, CompleteIn(from, i));
        }
        // The next save puts both files in step.
        ASSERT_TRUE(Save::SaveAll().IsOk());
        const Json after = Progress();
        const std::optional<SaveData> saved = Record();
        ASSERT_TRUE(saved.has_value());
        const bool recordSays[9] = {saved->level1C,  saved->level2C,  saved->level3C,
                                    saved->level1C2, saved->level2C2, saved->level3C2,
                                    saved->level1C3, saved->level2C3, saved->level3C3};
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_EQ(after["levels"][std::string(TenLevelRows[i].key)]["complete"], recordSays[i])
                << TenLevelRows[i].key;
        ResetRunState();
    }
}
