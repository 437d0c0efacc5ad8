#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunState.h"
#include "platform/core/App.h"
#include "progress/GData.h"
#include "progress/Save.h"
#include "support/Commands.h"
#include "support/TestFolder.h"
#include "support/TimedScript.h"

// Level 1 played from the command line, as a player's recorded inputs would play it: the
// scripts and the figures they must produce are written by tools/make_level1.py.
namespace {

using Json = nlohmann::json;

const std::string Source = HEARTRUN_SOURCE_DIR;
const std::string Binary = HEARTRUN_BINARY;

class Level1Scenario : public testing::Test {
protected:
    void SetUp() override {
        data = FreshTestFolder("heartrun-level1");
        expect = ParseJsonOrFail(ReadWholeFile(Source + "/tests/scenario/level1_expect.json"),
                                 "level1_expect.json");
    }
    void TearDown() override { std::filesystem::remove_all(data); }

    // Plays scene 1 headless with a script from tests/scenario; the report is kept.
    Json Play(const std::string& script) { return PlayFile(Source + "/tests/scenario/" + script); }

    // The same with a script anywhere, named by its path.
    Json PlayFile(const std::string& path, const std::string& more = "") {
        const std::string script = std::filesystem::path(path).filename().string();
        const std::string report = data + "/" + script + ".report.json";
        const std::string command = Quoted(Binary) + " --headless --scene 1 --script " + Quoted(path) + more +
                                    " --data-dir " + Quoted(data) + " --assets " +
                                    Quoted(Source + "/assets") + " --report " + Quoted(report);
        const int status = RunCommand(command);
        EXPECT_EQ(status, 0) << "reproduce with: " << command;
        return ParseJsonOrFail(ReadWholeFile(report), script + "'s report");
    }

    // A save file that holds `shields`, as the shop would have left it.
    void HoldShields(int shields) {
        App::SetDataFolder(data);
        ResetRunState();
        GData::shieldCount = shields;
        ASSERT_TRUE(Save::SaveAll().IsOk());
        ResetRunState();
        App::SetDataFolder("");
    }

    // Plays a committed script up to its first press, and `seconds` beyond the last of the
    // others, on a phone-sized window: the report shows the screen the run stopped at.
    Json PlayUntilFirstPress(const std::string& script, double stopAt) {
        std::vector<TimedLine> lines = ReadTimedLines(Source + "/tests/scenario/" + script);
        std::erase_if(lines, [](const TimedLine& line) {
            return line.action.rfind("press", 0) == 0 || line.action.rfind("quit", 0) == 0;
        });
        const std::string cut = data + "/" + script + ".cut";
        WriteTimedLines(cut, lines, 4);
        const std::string report = data + "/" + script + ".cut.report.json";
        const std::string command = Quoted(Binary) + " --headless --window 390x844 --scene 1 --script " +
                                    Quoted(cut) + " --seconds " + std::to_string(stopAt) + " --data-dir " +
                                    Quoted(data) + " --assets " + Quoted(Source + "/assets") + " --report " +
                                    Quoted(report);
        EXPECT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
        return ParseJsonOrFail(ReadWholeFile(report), script + "'s cut report");
    }

    Json SaveFile() {
        std::string text;
        // The game's own save show command decodes the file, so the tests need not know its
        // format. The keys differ from those of the report's store: totalCorazones is
        // corazonesTotal there, level1Complete is level1C and firstBHearth is b1h.
        const int status = RunCommand(Quoted(Binary) + " save show " + Quoted(data + "/Saved.data"), &text);
        EXPECT_EQ(status, 0) << "no save record in " << data;
        return ParseJsonOrFail(text, "heartrun save show");
    }

    static std::vector<Json> Events(const Json& report, const std::string& kind) {
        std::vector<Json> found;
        for (const Json& event : report["events"]) {
            if (event["kind"] == kind)
                found.push_back(event);
        }
        return found;
    }

    // A missing event gives -1 instead of a read past the end of the list, so a comparison with a
    // time within the run fails. nth counts from 0: 1 asks for the second event of that kind.
    static double TimeOf(const Json& report, const std::string& kind, std::size_t nth = 0) {
        const std::vector<Json> found = Events(report, kind);
        return nth < found.size() ? found[nth]["t"].get<double>() : -1.0;
    }

    std::string data;
    Json expect;
};

}  // namespace

TEST_F(Level1Scenario, SteeredRunFinishesAndContinueSavesTheResults) {
    const Json report = Play("level1_finish.script");
    const int hearts = expect["finishHearts"].get<int>();
    // This compares two figures of the expect file. The later demand that level1TotalHC is true
    // makes sense only for a path that takes every heart.
    EXPECT_EQ(hearts, expect["pinkHeartsInLevel"].get<int>()) << "the path takes every heart";
    EXPECT_TRUE(Events(report, "death").empty()) << "the script steers round every wall";
    EXPECT_EQ(Events(report, "heart").size(), static_cast<std::size_t>(hearts));
    EXPECT_EQ(Events(report, "checkpoint").size(), 3u);
    ASSERT_EQ(Events(report, "black_heart").size(), 1u);
    EXPECT_EQ(Events(report, "black_heart")[0]["detail"], "0");
    ASSERT_EQ(Events(report, "finish").size(), 1u);
    EXPECT_NEAR(TimeOf(report, "finish"), expect["finishTime"].get<double>(), 0.1);
    EXPECT_TRUE(Events(report, "timetrial").empty()) << "the trial gate is off this path";
    EXPECT_GE(Events(report, "save").size(), 2u) << "the tutorial trigger and Continue";

    const Json& final = report["final"];
    EXPECT_EQ(final["scene"], 0) << "Continue records, saves and leaves for the menu";
    EXPECT_EQ(Events(report, "finish")[0]["detail"], std::to_string(hearts));
    const Json& store = final["progress"];
    EXPECT_EQ(store["totalCorazones"], hearts);
    EXPECT_EQ(store["level1Complete"], true);
    EXPECT_EQ(store["level1TotalHC"], true);
    EXPECT_EQ(store["firstBHearth"], true);
    EXPECT_EQ(store["level1Tutorial"], true);
    EXPECT_EQ(store["level1TimeLevelC"], false);
    EXPECT_EQ(store["level2Complete"], false);

    const Json saved = SaveFile();
    EXPECT_EQ(saved["level1C"], true);
    EXPECT_EQ(saved["corazonesTotal"], hearts);
    EXPECT_EQ(saved["b1h"], true);
    EXPECT_EQ(saved["level1THC"], true);
    EXPECT_EQ(saved["level1TLC"], false);
}

namespace {

bool HasText(const Json& final, const std::string& text) {
    for (const Json& shown : final["texts"]) {
        if (shown == text)
            return true;
    }
    return false;
}

// The names of the controls, each checked to be big enough for a finger at 390 x 844.
std::vector<std::string> ControlNames(const Json& final) {
    std::vector<std::string> names;
    for (const Json& control : final["controls"]) {
        names.push_back(control["name"].get<std::string>());
        EXPECT_GE(control["rect"][2].get<double>(), 44.0) << control.dump();
        EXPECT_GE(control["rect"][3].get<double>(), 44.0) << control.dump();
    }
    return names;
}

std::string Clock(double seconds) {
    const long long hundredths = std::llround(seconds * 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

}  // namespace

TEST_F(Level1Scenario, TheResultsScreenShowsTheHeartsTheTimeTheBlackHeartAndTheBadges) {
    const double shownAt = expect["continueTime"].get<double>() - 0.1;
    const Json report = PlayUntilFirstPress("level1_finish.script", shownAt);
    const Json& final = report["final"];
    ASSERT_EQ(final["scene"], 1);
    const std::string placed = std::to_string(expect["pinkHeartsInLevel"].get<int>());
    const std::string taken = std::to_string(expect["finishHearts"].get<int>());
    EXPECT_TRUE(HasText(final, taken + " of " + placed + " hearts")) << final["texts"].dump();
    // The runner starts in the frame after the opening fade of a second is over.
    EXPECT_TRUE(HasText(final, "Time " + Clock(TimeOf(report, "finish") - 1.0 - 1.0 / 60.0)))
        << final["texts"].dump();
    EXPECT_TRUE(HasText(final, "Black heart found and kept")) << final["texts"].dump();
    for (const char* badge : {"All hearts", "Black heart", "Time trial"})
        EXPECT_TRUE(HasText(final, badge)) << badge;
    EXPECT_FALSE(HasText(final, "Time trial 0:00.00, best 0:00.00")) << "no trial line without a trial";
    const std::vector<std::string> controls = ControlNames(final);
    EXPECT_EQ(controls, (std::vector<std::string>{"ContinueButton", "DialogButton"}))
        << "and no pause button";
}

TEST_F(Level1Scenario, AFirstTimeTrialIsANewRecordOnTheResultsScreen) {
    const double shownAt = expect["continueTime"].get<double>() - 0.1;
    const Json report = PlayUntilFirstPress("level1_timetrial.script", shownAt);
    const Json& final = report["final"];
    ASSERT_EQ(final["scene"], 1);
    bool record = false;
    for (const Json& text : final["texts"])
        record = record || (text.get<std::string>().starts_with("Time trial ") &&
                            text.get<std::string>().ends_with(": a new record!"));
    EXPECT_TRUE(record) << final["texts"].dump();
}

TEST_F(Level1Scenario, TheDeathScreenNamesTheWallAndWherePlayGoesOn) {
    const Json report = PlayUntilFirstPress("level1_death.script", expect["retryTime"].get<double>() - 0.1);
    const Json& final = report["final"];
    ASSERT_EQ(Events(report, "death").size(), 1u);
    EXPECT_TRUE(HasText(final, "You ran into a wall.")) << final["texts"].dump();
    EXPECT_TRUE(HasText(final, "Try again from the last checkpoint.")) << final["texts"].dump();
    EXPECT_EQ(ControlNames(final), (std::vector<std::string>{"RetryButton", "MenuButton"}))
        << "and no pause button";
}

TEST_F(Level1Scenario, FinishingTwiceBanksTheHeartsOfBothRuns) {
    Play("level1_finish.script");
    // The second run loads the save that the first one wrote in the same folder. With 40 hearts a
    // run, the total goes from 40 to 80, both in the store and in the file.
    const Json report = Play("level1_finish.script");
    const int hearts = expect["finishHearts"].get<int>();
    EXPECT_EQ(report["final"]["progress"]["totalCorazones"], 2 * hearts);
    EXPECT_EQ(SaveFile()["corazonesTotal"], 2 * hearts);
}

TEST_F(Level1Scenario, DeathAtAWallRetriesFromTheLastCheckpointWithItsHeartCount) {
    const Json report = Play("level1_death.script");
    ASSERT_EQ(Events(report, "checkpoint").size(), 1u);
    ASSERT_EQ(Events(report, "death").size(), 1u);
    ASSERT_EQ(Events(report, "respawn").size(), 1u);
    EXPECT_EQ(Events(report, "death")[0]["detail"], "Muralla");
    // The sizes asserted above guarantee that none of these three times is the -1 of a missing
    // event, so the order checks below compare real times.
    const double checkpoint = TimeOf(report, "checkpoint");
    const double death = TimeOf(report, "death");
    const double respawn = TimeOf(report, "respawn");
    EXPECT_LT(checkpoint, death);
    EXPECT_LT(death, respawn);
    EXPECT_NEAR(death, expect["deathTime"].get<double>(), 0.1) << "the wall after the first checkpoint";

    int heartsAtCheckpoint = 0;
    // Counts the hearts taken strictly before the checkpoint. With hearts at 3, 5 and 9 and the
    // checkpoint at 6 the count is 2, and that must also be the respawn's detail and the final
    // count.
    for (const Json& event : Events(report, "heart")) {
        if (event["t"].get<double>() < checkpoint)
            ++heartsAtCheckpoint;
    }
    EXPECT_EQ(heartsAtCheckpoint, expect["deathHearts"].get<int>());
    EXPECT_EQ(Events(report, "respawn")[0]["detail"], std::to_string(heartsAtCheckpoint));
    EXPECT_EQ(report["final"]["pinkHearts"], heartsAtCheckpoint)
        << "hearts taken after the checkpoint are lost";
    const Json& store = report["final"]["progress"];
    EXPECT_EQ(store["level1Complete"], false);
    EXPECT_EQ(store["totalCorazones"], 0) << "nothing is banked without a finish";
}

TEST_F(Level1Scenario, RetriedRunGoesOnFromTheCheckpoint) {
    const Json report = Play("level1_resume.script");
    ASSERT_EQ(Events(report, "death").size(), 2u);
    // From the respawn point at the first checkpoint the character runs straight into the
    // next wall closed to a straight run; from the start it would take far longer.
    EXPECT_NEAR(TimeOf(report, "death", 1), expect["resumeDeathTime"].get<double>(), 0.15);
    // The first death sent the runner back to the checkpoint, yet no second event may follow
    // although it runs on from there.
    EXPECT_EQ(Events(report, "checkpoint").size(), 1u) << "a crossed checkpoint is gone";
}

TEST_F(Level1Scenario, TimeTrialRecordsItsTimeAndSwitchesCheckpointsOff) {
    const Json report = Play("level1_timetrial.script");
    ASSERT_GE(Events(report, "timetrial").size(), 2u);
    EXPECT_EQ(Events(report, "timetrial")[0]["detail"], "start");
    EXPECT_NEAR(TimeOf(report, "timetrial"), expect["trialStartTime"].get<double>(), 0.1);
    // The ring lies after the first checkpoint; from the trial's start no checkpoint counts.
    const double trialStart = TimeOf(report, "timetrial");
    for (const Json& checkpoint : Events(report, "checkpoint"))
        EXPECT_LT(checkpoint["t"].get<double>(), trialStart) << "the trial switches the checkpoints off";
    // The loop above would also pass with no checkpoint at all, so the count demands the one that
    // was crossed before the ring.
    EXPECT_EQ(Events(report, "checkpoint").size(), 1u) << "only the first, before the ring";
    EXPECT_TRUE(Events(report, "death").empty());
    EXPECT_EQ(Events(report, "finish").size(), 1u);

    const Json& store = report["final"]["progress"];
    EXPECT_EQ(store["level1TimeLevelC"], true);
    const double trialTime = expect["trialTime"].get<double>();
    EXPECT_NEAR(store["level1TimeC"].get<double>(), trialTime, 0.1);
    const Json saved = SaveFile();
    EXPECT_EQ(saved["level1TLC"], true);
    EXPECT_NEAR(saved["level1TC"].get<double>(), trialTime, 0.1);
    EXPECT_EQ(saved["level1C"], true);
}

TEST_F(Level1Scenario, BlackHeartDialogLeadsToNextWhichRecordsAndSaves) {
    const Json report = Play("level1_dialog.script");
    const double pressed = expect["continueTime"].get<double>();
    std::vector<double> saves;
    for (const Json& event : Events(report, "save"))
        saves.push_back(event["t"].get<double>());
    // The dialog button only swaps itself for Next (Kiss stays hidden on this level: its
    // press is dropped); Next records and saves.
    int savesAtTheDialog = 0;
    int savesAtNext = 0;
    // A save belongs to a press when it lies within 0.05 s of it, and Next is pressed 1 s after
    // the dialog's button. For a press at 60 the windows are 59.95 to 60.05 and 60.95 to 61.05, so
    // no save counts for both.
    for (double t : saves) {
        if (std::abs(t - pressed) < 0.05)
            ++savesAtTheDialog;
        if (std::abs(t - (pressed + 1.0)) < 0.05)
            ++savesAtNext;
    }
    EXPECT_EQ(savesAtTheDialog, 0);
    EXPECT_EQ(savesAtNext, 1);
    const Json saved = SaveFile();
    EXPECT_EQ(saved["level1C"], true);
    EXPECT_EQ(saved["b1h"], true);
}

TEST_F(Level1Scenario, MenuButtonSavesThenGoesToTheMenu) {
    const Json report = Play("level1_menu.script");
    const std::vector<Json> scenes = Events(report, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["detail"], "0");
    const double left = scenes[1]["t"].get<double>();
    bool savedFirst = false;
    for (const Json& event : Events(report, "save")) {
        if (std::abs(event["t"].get<double>() - left) < 0.05)
            savedFirst = true;
    }
    EXPECT_TRUE(savedFirst) << "the press saves before the scene change";
    EXPECT_EQ(report["final"]["scene"], 0);
    EXPECT_EQ(SaveFile()["level1T"], false)
        << "a run that neither paused nor finished has not done the tutorial";
}

// A save that cannot land, inside a level: nothing is put over play; the pause screen tells the
// player, once, and after OK the pause screen is as it was.
TEST_F(Level1Scenario, ASaveThatCannotLandIsToldOverThePauseScreenNeverDuringPlay) {
    std::filesystem::create_directories(data + "/Saved.data");
    const auto play = [&](const std::string& name, const std::vector<TimedLine>& lines, double seconds) {
        const std::string script = data + "/" + name + ".script";
        WriteTimedLines(script, lines, 2);
        return PlayFile(script, " --seconds " + std::to_string(seconds));
    };
    const auto hasNotice = [](const Json& list, const std::string& text) {
        for (const Json& entry : list) {
            const std::string shown =
                entry.is_object() ? entry["name"].get<std::string>() : entry.get<std::string>();
            if (shown == text)
                return true;
        }
        return false;
    };

    const Json played = play("played", {}, 6.0);
    EXPECT_TRUE(Events(played, "notice").empty()) << "told during play";
    EXPECT_FALSE(hasNotice(played["final"]["controls"], "SaveNoticeOkButton"));

    const Json paused = play("paused", {{3.0, "press PauseButton"}}, 3.5);
    const std::vector<Json> told = Events(paused, "notice");
    ASSERT_EQ(told.size(), 1u) << paused["events"].dump();
    EXPECT_GE(told[0]["t"].get<double>(), TimeOf(paused, "pause"));
    const std::string text = told[0]["detail"];
    EXPECT_NE(text.find(data + "/Saved.data"), std::string::npos) << text;
    EXPECT_TRUE(hasNotice(paused["final"]["texts"], text)) << paused["final"]["texts"].dump();
    EXPECT_TRUE(hasNotice(paused["final"]["controls"], "SaveNoticeOkButton"));

    // Read, then play on and pause again: the tutorial's save fails the same way meanwhile.
    const Json again = play("again",
                            {{3.0, "press PauseButton"},
                             {3.5, "press SaveNoticeOkButton"},
                             {4.0, "press ResumeButton"},
                             {9.0, "press PauseButton"}},
                            9.5);
    EXPECT_EQ(Events(again, "notice").size(), 1u) << again["events"].dump();
    EXPECT_EQ(Events(again, "pause").size(), 2u);
    EXPECT_FALSE(hasNotice(again["final"]["texts"], text));
    EXPECT_FALSE(hasNotice(again["final"]["controls"], "SaveNoticeOkButton"));
    EXPECT_TRUE(hasNotice(again["final"]["controls"], "ResumeButton"));
}

TEST_F(Level1Scenario, AHeldShieldTakesARunnerThatNeverSteersThroughOneWall) {
    HoldShields(1);
    const Json report = Play("level1_shield.script");
    const std::vector<Json> shields = Events(report, "shield");
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(shields[0]["detail"], "Muralla");
    EXPECT_NEAR(shields[0]["t"].get<double>(), expect["shieldTime"].get<double>(), 0.1)
        << "the first wall closed to a straight run";
    const std::vector<Json> deaths = Events(report, "death");
    ASSERT_EQ(deaths.size(), 1u) << "the next closed wall ends the run";
    EXPECT_EQ(deaths[0]["detail"], "Muralla");
    EXPECT_NEAR(deaths[0]["t"].get<double>(), expect["shieldDeathTime"].get<double>(), 0.1);
    // Both sides come from the expect file: the wall that kills must lie further along the tube
    // than the wall the shield opened, or the two could be the same wall.
    EXPECT_GT(expect["shieldDeathWallZ"].get<double>(), expect["shieldWallZ"].get<double>());
    EXPECT_EQ(report["final"]["progress"]["shieldCount"], 0);
}

TEST_F(Level1Scenario, WithoutAShieldTheNeverSteeringRunnerStopsAtTheFirstClosedWall) {
    // The script is the one from the test with a shield, but no save is written first, so the
    // steering is equal and only the shield differs.
    const Json report = Play("level1_shield.script");
    EXPECT_TRUE(Events(report, "shield").empty());
    const std::vector<Json> deaths = Events(report, "death");
    ASSERT_EQ(deaths.size(), 1u);
    // This is only an upper limit: with a shieldTime of 10 the death must come before 11, about
    // where the shield would have been spent.
    EXPECT_LT(deaths[0]["t"].get<double>(), expect["shieldTime"].get<double>() + 1.0);
}

// A first-time player who takes the wrong side at the top, as new players do: the walls before the
// first checkpoint wait until both sides were chosen far enough ahead, so the first wall that can
// kill comes after the checkpoint. Once the tutorial is done they are all there from the start.
TEST_F(Level1Scenario, TheWallsBeforeTheFirstCheckpointWaitForTheTutorialsSteerStep) {
    const std::string wrongWay = data + "/wrong-way.script";
    std::ofstream(wrongWay) << "1.24 key D\n3.0 key A\n";

    const Json first = PlayFile(wrongWay, " --seconds 30");
    ASSERT_FALSE(Events(first, "death").empty());
    ASSERT_FALSE(Events(first, "checkpoint").empty()) << "no wall before the first checkpoint";
    EXPECT_GT(TimeOf(first, "death"), TimeOf(first, "checkpoint") + 3.0) << "nor in its calm";
    EXPECT_EQ(first["final"]["progress"]["level1Tutorial"], false);

    Play("level1_finish.script");  // the tutorial done
    const Json again = PlayFile(wrongWay, " --seconds 30");
    ASSERT_FALSE(Events(again, "death").empty());
    EXPECT_LT(TimeOf(again, "death"), 5.0) << "the first gate is there from the start";
    EXPECT_TRUE(Events(again, "checkpoint").empty());
}

TEST_F(Level1Scenario, SameScriptGivesTheSameRun) {
    const Json first = Play("level1_death.script");
    std::filesystem::remove(data + "/Saved.data");
    std::filesystem::remove(data + "/progress.json");
    const Json second = Play("level1_death.script");
    EXPECT_EQ(first["events"], second["events"]);
    EXPECT_EQ(first["final"], second["final"]);
}

TEST(Level1Files, CommittedLevelMatchesItsGeneratorAndPassesTheSceneCheck) {
    std::string output;
    // HEARTRUN= before the command sets an environment variable for that one call, which hands the
    // script the binary under test. What it prints is shown only when the check fails.
    EXPECT_EQ(RunCommand("HEARTRUN=" + Quoted(Binary) + " python3 " +
                             Quoted(Source + "/tools/make_level1.py") + " --check",
                         &output),
              0)
        << output;
    EXPECT_EQ(RunCommand(Quoted(Binary) + " --check-scenes --assets " + Quoted(Source + "/assets"), &output),
              0)
        << output;
}
