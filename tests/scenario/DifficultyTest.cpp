#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/Commands.h"
#include "support/TestFolder.h"

// The difficulty of levels 1 and 9 measured by `heartrun solve` along their committed finishing
// lines: a first level must leave most decisions free, the last must force many.
namespace {

using Json = nlohmann::json;

const std::string Source = HEARTRUN_SOURCE_DIR;
const std::string Binary = HEARTRUN_BINARY;

// The share of decisions on level 1's line whose other side no run survives for 2 s: the
// tutorial aims at 5 % and must never pass 10 %.
constexpr double Level1MostForcedShare = 0.10;
// The last level is the hardest: it forces about a quarter of its decisions, and random steering
// handed the line dies there more often than in level 1 (0.14 a second).
constexpr double Level9LeastForcedShare = 0.20;
constexpr double Level9LeastHandOverDeathsPerSecond = 0.18;

class DifficultyScenario : public testing::Test {
protected:
    void SetUp() override {
        data = testing::TempDir() + "heartrun-difficulty-" + std::to_string(getpid());
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
    }
    void TearDown() override { std::filesystem::remove_all(data); }

    // The difficulty report of a level along its committed finishing line.
    Json Measure(int scene) {
        const std::string report = data + "/level" + std::to_string(scene) + ".json";
        const std::string command =
            Quoted(Binary) + " solve --scene " + std::to_string(scene) + " --script " +
            Quoted(Source + "/tests/scenario/level" + std::to_string(scene) + "_solved.script") +
            " --data-dir " + Quoted(data) + " --assets " + Quoted(Source + "/assets") + " --report " +
            Quoted(report);
        EXPECT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
        return ParseJsonOrFail(ReadWholeFile(report), "the difficulty report");
    }

    std::string data;
};

}  // namespace

TEST_F(DifficultyScenario, LevelOneLeavesMostDecisionsFreeAlongItsSolvedLine) {
    const std::string report = data + "/level1.json";
    const std::string command = Quoted(Binary) + " solve --scene 1 --script " +
                                Quoted(Source + "/tests/scenario/level1_solved.script") + " --data-dir " +
                                Quoted(data) + " --assets " + Quoted(Source + "/assets") + " --report " +
                                Quoted(report);
    ASSERT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
    const Json difficulty = ParseJsonOrFail(ReadWholeFile(report), "the difficulty report");

    EXPECT_EQ(difficulty["scene"], 1);
    EXPECT_EQ(difficulty["checkpoints"], 3) << "the line passes every checkpoint";
    EXPECT_GT(difficulty["decisions"].get<int>(), 100) << "the line was replayed to the finish";
    EXPECT_GT(difficulty["forcedDecisions"].get<int>(), 0) << "walls force some decisions";
    EXPECT_LE(difficulty["forcedShare"].get<double>(), Level1MostForcedShare);
    EXPECT_GT(difficulty["handOverDeathsPerSecond"].get<double>(), 0.0) << "random steering meets the walls";
}

TEST_F(DifficultyScenario, LevelNineForcesAQuarterOfItsDecisions) {
    const Json difficulty = Measure(9);
    EXPECT_EQ(difficulty["scene"], 9);
    EXPECT_EQ(difficulty["checkpoints"], 3) << "the line passes every checkpoint";
    EXPECT_GT(difficulty["decisions"].get<int>(), 300) << "the line was replayed to the finish";
    EXPECT_GE(difficulty["forcedShare"].get<double>(), Level9LeastForcedShare);
    EXPECT_GE(difficulty["handOverDeathsPerSecond"].get<double>(), Level9LeastHandOverDeathsPerSecond);
}

// Simulated players see only what the screen shows and press with a human's reaction time and
// timing error; a few of them per profile pin the ends of the curve (more play in `make levels`).
class SimulatedPlayersScenario : public DifficultyScenario {
protected:
    Json Play(int scene, const char* profile, int players) {
        const std::string report = data + "/players" + std::to_string(scene) + profile + ".json";
        const std::string command = Quoted(Binary) + " solve --scene " + std::to_string(scene) +
                                    " --players " + std::to_string(players) + " --profile " + profile +
                                    " --jobs 4 --data-dir " + Quoted(data) + " --assets " +
                                    Quoted(Source + "/assets") + " --report " + Quoted(report);
        EXPECT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
        return ParseJsonOrFail(ReadWholeFile(report), "the players' report");
    }
};

// The first level asks nothing of anyone: every weak player finishes it, none by way of the
// time-trial ring, which lies off every natural line.
TEST_F(SimulatedPlayersScenario, EveryWeakPlayerFinishesLevelOne) {
    constexpr int Players = 12;
    const Json report = Play(1, "weak", Players);
    EXPECT_EQ(report["players"], Players);
    EXPECT_EQ(report["finished"]["count"], Players) << report["causes"];
    EXPECT_EQ(report["tookTrial"], 0);
    ASSERT_EQ(report["sections"].size(), 4u) << "three checkpoints";
    EXPECT_EQ(report["sections"][3]["survived"]["count"], Players);
    EXPECT_EQ(report["outcomes"].size(), static_cast<std::size_t>(Players));
}

// An expert finishes even the last level: the hardest level stays within reach of a quick,
// exact hand.
TEST_F(SimulatedPlayersScenario, ExpertsFinishTheLastLevel) {
    constexpr int Players = 4;
    const Json report = Play(9, "expert", Players);
    EXPECT_GE(report["finished"]["count"].get<int>(), Players - 1) << report["causes"];
}

// The last level is where the curve ends: it stops most weak players (about a third finish;
// the band allows for eight players' spread) but few novices.
TEST_F(SimulatedPlayersScenario, TheLastLevelStopsMostWeakPlayersButFewNovices) {
    constexpr int WeakPlayers = 8;
    constexpr int LeastWeakFinishing = 1;
    constexpr int MostWeakFinishing = 6;
    const Json weak = Play(9, "weak", WeakPlayers);
    EXPECT_GE(weak["finished"]["count"].get<int>(), LeastWeakFinishing) << weak["causes"];
    EXPECT_LE(weak["finished"]["count"].get<int>(), MostWeakFinishing) << weak["causes"];
    constexpr int Novices = 4;
    const Json novice = Play(9, "novice", Novices);
    EXPECT_GE(novice["finished"]["count"].get<int>(), Novices - 1) << novice["causes"];
}

// The middle of the curve: nearly every weak player still finishes level 4 (0.93 of a hundred),
// about half finish level 8 (0.51), so the climb runs through chapter 2 rather than falling at
// its end. The bands allow for eight players' spread.
TEST_F(SimulatedPlayersScenario, TheWeakPlayersShareFallsThroughTheMiddleLevels) {
    constexpr int Players = 8;
    const Json early = Play(4, "weak", Players);
    EXPECT_GE(early["finished"]["count"].get<int>(), Players - 1) << early["causes"];
    const Json late = Play(8, "weak", Players);
    EXPECT_GE(late["finished"]["count"].get<int>(), 1) << late["causes"];
    EXPECT_LE(late["finished"]["count"].get<int>(), Players - 2) << late["causes"];
}

// The time-trial ring lies off every natural line: no simulated player, quick or slow, runs
// through it without steering for it (before its keyhole, over half of a hundred did in some
// levels). Each level on its own, so the levels play in parallel.
class TrialRingScenario : public SimulatedPlayersScenario, public testing::WithParamInterface<int> {};

TEST_P(TrialRingScenario, NoSimulatedPlayerRunsThroughTheTimeTrialRing) {
    constexpr int Players = 4;
    for (const char* profile : {"weak", "expert"}) {
        SCOPED_TRACE(profile);
        const Json report = Play(GetParam(), profile, Players);
        ASSERT_EQ(report["players"], Players);
        EXPECT_EQ(report["tookTrial"], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAfterTheFirst, TrialRingScenario, testing::Range(2, 10),
                         [](const testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });

// Each way of asking badly is refused with exit 2, what was wrong and what is accepted (with
// --players, the profiles too); a word of outside input is quoted escaped, never raw.
TEST(SolveCommand, RefusesABadCommandLineSayingWhatIsAccepted) {
    struct Case {
        const char* args;
        const char* says;
        const char* accepted;
    };
    const Case cases[] = {
        {"", "--scene N is needed", "--goal"},
        {"--scene 0", "takes the scene index of a level", "--goal"},
        {"--scene 99", "takes the scene index of a level", "--goal"},
        {"--scene 1 --goal fastest", "unknown goal", "--goal"},
        {"--scene 1 --horizon 9", "--horizon takes seconds", "--goal"},
        {"--scene 1 --bogus", "unknown option", "--goal"},
        {"--scene", "needs a value", "--goal"},
        {"--players 5", "--scene N is needed", "weak|novice|expert"},
        {"--scene 1 --players 0", "--players takes a whole number from 1", "weak|novice|expert"},
        {"--scene 1 --players 2.5", "--players takes a whole number from 1", "weak|novice|expert"},
        {"--scene 1 --players 5 --profile pro", "unknown profile \"pro\"", "weak|novice|expert"},
        {"--scene 1 --players 5 --profile \"$(printf 'a\\001b')\"", "unknown profile \"a\\x01b\"",
         "weak|novice|expert"},
        {"--scene 1 --players 5 --jobs 0", "--jobs takes a whole number from 1", "weak|novice|expert"},
        {"--scene 1 --players 5 --goal hearts", "unknown option \"--goal\" with --players",
         "weak|novice|expert"},
        {"--scene 0 --players 5", "takes the scene index of a level", "weak|novice|expert"},
        {"--scene 1 --players", "--players needs a value", "weak|novice|expert"},
        {"--scene=1 --players=5 --seed=-1", "--seed takes a whole number", "weak|novice|expert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string output;
        // The braces keep the message: the helper drops the command's own error stream.
        const int code = RunCommand("{ " + Quoted(Binary) + " solve " + c.args + " 2>&1; }", &output);
        EXPECT_EQ(code, 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_NE(output.find("accepted:"), std::string::npos) << output;
        EXPECT_NE(output.find(c.accepted), std::string::npos) << output;
    }
}

// The time-trial ring switches the checkpoints off, so a line through it is no finishing line:
// with a ring across the whole tube soon after the start, the search finds none (and says so)
// rather than a line that takes the trial by the way.
TEST(SolveCommand, KeepsNoLineThatPassesThroughTheTimeTrialRing) {
    namespace fs = std::filesystem;
    const std::string root = FreshTestFolder("heartrun-solve-trial");
    const fs::path scenes = fs::path(root) / "assets" / "scenes";
    fs::create_directories(scenes);
    for (const auto& entry : fs::directory_iterator(Source + "/assets")) {
        if (entry.path().filename() != "scenes")
            fs::create_directory_symlink(entry.path(), fs::path(root) / "assets" / entry.path().filename());
    }
    fs::copy_file(Source + "/assets/scenes/index.json", scenes / "index.json");
    Json level = ParseJsonOrFail(ReadWholeFile(Source + "/assets/scenes/level1.json"), "level1.json");
    bool moved = false;
    for (Json& object : level["objects"]) {
        if (object.value("name", std::string()) != "Time Trial Gate")
            continue;
        object["position"] = Json::array({0.0, 0.0, 40.0});
        for (Json& component : object["components"]) {
            if (component["type"] == "BoxCollider")
                component["size"] = Json::array({14.0, 14.0, 1.0});
        }
        moved = true;
    }
    ASSERT_TRUE(moved) << "level 1 has its time-trial ring";
    std::ofstream(scenes / "level1.json") << level.dump();

    std::string output;
    const int code = RunCommand(Quoted(Binary) + " solve --scene 1 --goal finish --assets " +
                                    Quoted(root + "/assets") + " --data-dir " + Quoted(root),
                                &output);
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("nothing found"), std::string::npos) << output;
    fs::remove_all(root);
}

// A line given with --besides must be read and must finish: its hearts count as taken.
TEST(SolveCommand, RefusesALineBesidesThatCannotBeReadOrDoesNotFinishNamingIt) {
    const std::string root = FreshTestFolder("heartrun-solve-besides");
    const std::string quits = root + "/quits.script";
    std::ofstream(quits) << "1.0 quit\n";
    struct Case {
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {root + "/missing.script", "missing.script"},
        {quits, "does not reach the finish alive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string output;
        const int code = RunCommand("{ " + Quoted(Binary) + " solve --scene 1 --besides " + Quoted(c.file) +
                                        " --data-dir " + Quoted(root) + " 2>&1; }",
                                    &output);
        EXPECT_EQ(code, 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    std::filesystem::remove_all(root);
}
