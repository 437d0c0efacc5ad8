#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Commands.h"
#include "support/TestFolder.h"
#include "support/TimedScript.h"

// Level 1's finish script played straight and with a pause in the middle: game time stands
// still while paused, so once the script's later lines move by the pause's length every event
// but the pause's own comes at the same game time with the same detail.
namespace {

using Json = nlohmann::json;

const std::string Source = HEARTRUN_SOURCE_DIR;
const std::string Binary = HEARTRUN_BINARY;
constexpr double CountdownSeconds = 3.0;
constexpr int Fps = 60;

// The script with a pause opened by `open` at `at` and resumed by `resume` `hold` seconds
// later; every line after `at` moves by the time the game stood still.
std::vector<TimedLine> WithPause(const std::vector<TimedLine>& lines, double at, const std::string& open,
                                 double shift, double hold, const std::string& resume) {
    std::vector<TimedLine> paused;
    for (const TimedLine& line : lines) {
        if (line.time > at)
            paused.push_back({line.time + shift, line.action});
        else
            paused.push_back(line);
    }
    paused.push_back({at, open});
    paused.push_back({at + hold, resume});
    return paused;
}

class PauseScenario : public testing::Test {
protected:
    void SetUp() override { data = FreshTestFolder("heartrun-pause"); }
    void TearDown() override { std::filesystem::remove_all(data); }

    Json Play(const std::string& name, const std::vector<TimedLine>& lines) {
        const std::string script = data + "/" + name + ".script";
        WriteTimedLines(script, lines, 6);
        // Each run starts afresh: no save, no records.
        std::filesystem::remove(data + "/Saved.data");
        std::filesystem::remove(data + "/progress.json");
        const std::string report = data + "/" + name + ".report.json";
        const std::string command = Quoted(Binary) + " --headless --scene 1 --script " + Quoted(script) +
                                    " --data-dir " + Quoted(data) + " --assets " +
                                    Quoted(Source + "/assets") + " --report " + Quoted(report);
        EXPECT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
        return ParseJsonOrFail(ReadWholeFile(report), name + "'s report");
    }

    // Without the pause's own events and, for a pause from the background, the save that came
    // with it.
    static Json WithoutPauses(const Json& events, bool savedWithPause) {
        double pausedAt = -1.0;
        for (const Json& event : events) {
            if (event["kind"] == "pause")
                pausedAt = event["t"].get<double>();
        }
        Json kept = Json::array();
        bool saveDropped = false;
        for (const Json& event : events) {
            if (event["kind"] == "pause" || event["kind"] == "resume")
                continue;
            if (savedWithPause && !saveDropped && event["kind"] == "save" && event["t"] == pausedAt) {
                saveDropped = true;
                continue;
            }
            kept.push_back(event);
        }
        EXPECT_EQ(saveDropped, savedWithPause) << "going to the background saves";
        return kept;
    }

    // Level 1's tutorial is saved once its steps are done: the last of them is a pause, so a
    // paused run saves it after the pause and a run never paused at the finish. That save is
    // taken out; it must come before the finish, and in a paused run after the pause.
    static Json WithoutTheTutorialsSave(const Json& events) {
        double finishedAt = -1.0;
        double resumedAt = -1.0;
        for (const Json& event : events) {
            if (event["kind"] == "finish")
                finishedAt = event["t"].get<double>();
            if (event["kind"] == "resume")
                resumedAt = event["t"].get<double>();
        }
        Json kept = Json::array();
        bool dropped = false;
        for (const Json& event : events) {
            const bool theTutorials = !dropped && event["kind"] == "save" &&
                                      event["t"].get<double>() <= finishedAt &&
                                      event["t"].get<double>() >= resumedAt;
            if (theTutorials) {
                dropped = true;
                continue;
            }
            kept.push_back(event);
        }
        EXPECT_TRUE(dropped) << "the tutorial saved once done";
        return kept;
    }

    static std::vector<std::string> PauseEvents(const Json& events) {
        std::vector<std::string> found;
        for (const Json& event : events) {
            if (event["kind"] == "pause" || event["kind"] == "resume")
                found.push_back(event["kind"].get<std::string>() + ":" + event["detail"].get<std::string>());
        }
        return found;
    }

    std::string data;
};

TEST_F(PauseScenario, APausedRunGivesTheEventsOfTheRunNeverPaused) {
    const std::vector<TimedLine> finish = ReadTimedLines(Source + "/tests/scenario/level1_finish.script");
    ASSERT_GT(finish.size(), 10u);
    const Json straight = Play("straight", finish);
    ASSERT_GT(straight["events"].size(), 20u);

    struct Case {
        const char* name;
        double at;
        const char* open;
        double hold;
        const char* resume;
        const char* reason;
        // The background notice comes before its frame, so that frame is paused too.
        bool beforeItsFrame = false;
    };
    const Case cases[] = {
        {"the pause button, early", 5.0, "press PauseButton", 2.0, "press ResumeButton", "button"},
        {"key P between frames, mid-level", 20.0083, "key P", 1.5, "key Escape", "key"},
        {"Escape, near the finish", 38.5, "key Escape", 0.5, "press ResumeButton", "key"},
        {"the app goes to the background", 16.3, "background", 4.0, "key P", "background", true},
        // On the right half, where a touch steers right: it must only press the button.
        {"a tap on the pause button", 12.5, "touch 0.9 0.05", 1.0, "press ResumeButton", "button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int pausedFrames =
            static_cast<int>((c.hold + CountdownSeconds) * Fps + 0.5) + (c.beforeItsFrame ? 1 : 0);
        const double shift = static_cast<double>(pausedFrames) / Fps;
        const Json paused = Play("paused", WithPause(finish, c.at, c.open, shift, c.hold, c.resume));
        EXPECT_EQ(PauseEvents(paused["events"]),
                  (std::vector<std::string>{std::string("pause:") + c.reason, "resume:"}));
        EXPECT_EQ(WithoutTheTutorialsSave(WithoutPauses(paused["events"], c.beforeItsFrame)),
                  WithoutTheTutorialsSave(straight["events"]));
        EXPECT_EQ(paused["final"], straight["final"]);
        EXPECT_EQ(paused["seconds"], straight["seconds"]) << "game time stood still while paused";
        EXPECT_EQ(paused["frames"].get<int>() - straight["frames"].get<int>(), pausedFrames);
    }
}

TEST_F(PauseScenario, NoPauseOpensDuringTheFadesOrOverTheEndScreen) {
    const std::vector<TimedLine> finish = ReadTimedLines(Source + "/tests/scenario/level1_finish.script");
    const Json straight = Play("straight", finish);
    double finishTime = -1.0;
    for (const Json& event : straight["events"]) {
        if (event["kind"] == "finish")
            finishTime = event["t"].get<double>();
    }
    ASSERT_GT(finishTime, 0.0);

    // The opening fade, the fade out after the finish, the end screen.
    const double at[] = {0.1, 0.9, finishTime + 0.5, finishTime + 2.5};
    for (const double t : at) {
        SCOPED_TRACE(testing::Message() << "pause asked at " << t << " s");
        std::vector<TimedLine> lines = finish;
        lines.push_back({t, "press PauseButton"});
        lines.push_back({t + 0.02, "key P"});
        lines.push_back({t + 0.04, "key Escape"});
        const Json report = Play("refused", lines);
        EXPECT_TRUE(PauseEvents(report["events"]).empty());
        EXPECT_EQ(report["events"], straight["events"]);
        EXPECT_EQ(report["frames"], straight["frames"]);
    }
}

TEST_F(PauseScenario, RestartGoesBackToTheLastCheckpointAndMenuSavesThenLeaves) {
    const std::vector<TimedLine> finish = ReadTimedLines(Source + "/tests/scenario/level1_finish.script");
    std::vector<TimedLine> early;
    for (const TimedLine& line : finish) {
        if (line.time < 13.5)
            early.push_back(line);
    }
    std::vector<TimedLine> restart = early;
    restart.push_back({13.5, "press PauseButton"});
    restart.push_back({14.5, "press RestartButton"});
    restart.push_back({31.0, "quit"});
    const Json restarted = Play("restart", restart);
    std::vector<std::string> after;
    bool paused = false;
    for (const Json& event : restarted["events"]) {
        if (event["kind"] == "pause")
            paused = true;
        else if (paused)
            after.push_back(event["kind"].get<std::string>() + ":" + event["detail"].get<std::string>());
    }
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], "resume:");
    EXPECT_EQ(after[1], "respawn:7") << "back at checkpoint 1 with its seven hearts";
    EXPECT_EQ(std::count(after.begin(), after.end(), "shield:gift"), 0) << "a restart is no death";
    // With no key after the restart the runner goes straight on from the checkpoint to a wall.
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string& e) { return e.starts_with("death:"); }),
              1)
        << "the run goes on after the restart";
    EXPECT_EQ(restarted["final"]["pinkHearts"], 8)
        << "the hearts since the checkpoint are given back; the straight run then takes one";

    std::vector<TimedLine> menu = early;
    menu.push_back({13.5, "key Escape"});
    menu.push_back({14.5, "press PauseMenuButton"});
    menu.push_back({15.5, "quit"});
    const Json left = Play("menu", menu);
    const Json& events = left["events"];
    ASSERT_GE(events.size(), 4u);
    const std::size_t n = events.size();
    EXPECT_EQ(events[n - 4]["kind"], "pause");
    EXPECT_EQ(events[n - 3]["kind"], "save") << "Menu saves first";
    EXPECT_EQ(events[n - 2]["kind"], "scene");
    EXPECT_EQ(events[n - 2]["detail"], "0");
    EXPECT_EQ(events[n - 1]["kind"], "save") << "the quit in the menu";
    EXPECT_EQ(left["final"]["scene"], 0);
    EXPECT_EQ(left["seconds"].get<double>(), events[n - 4]["t"].get<double>() + 1.0)
        << "the menu runs again: game time goes on after the scene change";
}

// The settings open over the pause screen; the pause key backs out of them first, so a player
// who only meant to leave the settings is not thrown back into the run.
TEST_F(PauseScenario, ThePauseKeyLeavesTheSettingsBeforeItResumes) {
    struct Case {
        const char* name;
        std::vector<TimedLine> keys;
        bool resumed;
    };
    const std::vector<Case> cases = {
        {"one press closes the settings", {{4.0, "key Escape"}}, false},
        {"a second press resumes", {{4.0, "key Escape"}, {4.5, "key P"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TimedLine> lines = {{3.0, "press PauseButton"}, {3.5, "press PauseSettingsButton"}};
        lines.insert(lines.end(), c.keys.begin(), c.keys.end());
        lines.push_back({9.0, "quit"});
        const Json report = Play("settings", lines);
        const std::vector<std::string> pauses = PauseEvents(report["events"]);
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), "resume:"), c.resumed ? 1 : 0);
    }
}

}  // namespace
