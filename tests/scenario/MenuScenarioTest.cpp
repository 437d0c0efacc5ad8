#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunState.h"
#include "menu/LoadedMenu.h"
#include "platform/core/App.h"
#include "progress/GData.h"
#include "support/Commands.h"
#include "support/TestFolder.h"
#include "support/TimedScript.h"

// The road of a player from a first start: the menu, level 1 to its end, back to the menu, the
// shop, and a restart of the program. The level part replays level 1's own finishing script,
// moved to the moment the level loads from the menu.
namespace {

using Json = nlohmann::json;

const std::string Source = HEARTRUN_SOURCE_DIR;
const std::string Binary = HEARTRUN_BINARY;

// The actions of a script file, without its quit.
std::vector<TimedLine> ActionsOf(const std::string& path) {
    std::vector<TimedLine> actions = ReadTimedLines(path);
    // `rfind` with position 0 can match only at the start, so this is a prefix test. The quit has
    // to go because the caller appends menu and shop steps after these lines and ends with a quit
    // of its own.
    std::erase_if(actions, [](const TimedLine& line) { return line.action.rfind("quit", 0) == 0; });
    return actions;
}

class MenuScenario : public testing::Test {
protected:
    void SetUp() override {
        data = FreshTestFolder("heartrun-menu-scenario");
        App::SetDataFolder(data);
        App::ClearQuitRequest();
        // The data folder, quit request and run state live outside the fixture, so they are reset
        // both here and in `TearDown`.
        ResetRunState();
        expect = ParseJsonOrFail(ReadWholeFile(Source + "/tests/scenario/level1_expect.json"),
                                 "level1_expect.json");
    }
    void TearDown() override {
        App::SetDataFolder("");
        App::ClearQuitRequest();
        ResetRunState();
        std::filesystem::remove_all(data);
    }

    // Runs the program headless from the menu with these script lines (and any further options);
    // the report comes back.
    Json Play(const std::string& name, const std::vector<TimedLine>& lines, const std::string& options = "") {
        const std::string script = data + "/" + name + ".script";
        WriteTimedLines(script, lines, 4);
        const std::string report = data + "/" + name + ".report.json";
        const std::string command = Quoted(Binary) + " --headless --scene 0 --script " + Quoted(script) +
                                    " --data-dir " + Quoted(data) + " --assets " +
                                    Quoted(Source + "/assets") + " --report " + Quoted(report) + options;
        EXPECT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
        return ParseJsonOrFail(ReadWholeFile(report), name + "'s report");
    }

    static std::vector<std::string> SceneChanges(const Json& report) {
        std::vector<std::string> scenes;
        for (const Json& event : report["events"]) {
            if (event["kind"] == "scene")
                scenes.push_back(event["detail"].get<std::string>());
        }
        return scenes;
    }

    // Gives the time of the first matching event, or -1 when there is none, which the callers'
    // greater-than checks then turn into a failure.
    static double TimeOf(const Json& report, const std::string& kind, const std::string& detail) {
        for (const Json& event : report["events"]) {
            if (event["kind"] == kind && event["detail"] == detail)
                return event["t"].get<double>();
        }
        return -1.0;
    }

    static int Count(const Json& report, const std::string& kind) {
        int count = 0;
        for (const Json& event : report["events"])
            count += event["kind"] == kind ? 1 : 0;
        return count;
    }

    // Scratch folder used by the in-process menu through `App` and by the binary through
    // `--data-dir`.
    std::string data;
    Json expect;
};

const std::vector<TimedLine> ToLevel1 = {
    {0.3, "press PlayButton"},
    {0.5, "press Chapter1Button"},
    {0.7, "press Level1Button"},
};

// On a phone held upright every control of every screen is at least 44 pixels each way, the
// size of a fingertip: the menu's screens, and a level's pause and settings over it.
TEST_F(MenuScenario, EveryControlOfEveryScreenIsAFingersSizeOnAPhone) {
    struct Case {
        const char* screen;
        std::vector<TimedLine> lines;
        std::size_t controls;  // at least
    };
    const std::vector<TimedLine> toPause = {{0.3, "press PlayButton"},
                                            {0.5, "press Chapter1Button"},
                                            {0.7, "press Level1Button"},
                                            {4.0, "press PauseButton"}};
    std::vector<TimedLine> toPauseSettings = toPause;
    toPauseSettings.push_back({4.5, "press PauseSettingsButton"});
    const Case cases[] = {
        {"title", {}, 4},
        {"chapters", {{0.3, "press PlayButton"}}, 2},
        {"levels", {{0.3, "press PlayButton"}, {0.5, "press Chapter1Button"}}, 2},
        {"shop", {{0.3, "press ShopButton"}}, 4},
        {"settings", {{0.3, "press SettingsButton"}}, 11},
        {"pause", toPause, 4},
        {"pause settings", toPauseSettings, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        std::vector<TimedLine> lines = c.lines;
        lines.push_back({lines.empty() ? 0.5 : lines.back().time + 0.5, "quit"});
        const Json report = Play(std::string("controls ") + c.screen, lines, " --window 390x844");
        const Json& controls = report["final"]["controls"];
        EXPECT_GE(controls.size(), c.controls) << controls.dump();
        for (const Json& control : controls) {
            EXPECT_GE(control["rect"][2].get<double>(), 44.0) << control.dump();
            EXPECT_GE(control["rect"][3].get<double>(), 44.0) << control.dump();
        }
    }
}

TEST_F(MenuScenario, FromAFirstStartThroughLevel1BackToTheShopAndARestart) {
    {
        SCOPED_TRACE("first start");
        LoadedMenu menu;
        ASSERT_TRUE(menu.Listed(1)) << "level 1 is not in the scene index";
        EXPECT_EQ(menu.Text("HeartsLabel"), "0");
        ASSERT_TRUE(menu.Press("PlayButton"));
        ASSERT_TRUE(menu.Press("Chapter1Button"));
        EXPECT_TRUE(menu.Shown("Level1Button"));
        EXPECT_FALSE(menu.Shown("Level2Button"));
        EXPECT_FALSE(menu.Shown("Level3Button"));
        EXPECT_FALSE(menu.Shown("Level1AllHearts"));
        EXPECT_FALSE(menu.Shown("Level1BlackHeart"));
        EXPECT_FALSE(menu.Shown("Level1TimeTrial"));
    }
    ASSERT_FALSE(std::filesystem::exists(data + "/Saved.data")) << "a look at the menu writes nothing";

    // When the level loads from the menu, its own script starts from there.
    std::vector<TimedLine> probe = ToLevel1;
    probe.push_back({3.0, "quit"});
    const double levelStart = TimeOf(Play("probe", probe), "scene", "1");
    ASSERT_GT(levelStart, 0.7) << "the level button did not load level 1";
    std::filesystem::remove(data + "/Saved.data");
    std::filesystem::remove(data + "/progress.json");

    std::vector<TimedLine> road = ToLevel1;
    double continueTime = -1.0;
    for (TimedLine line : ActionsOf(Source + "/tests/scenario/level1_finish.script")) {
        line.time += levelStart;
        if (line.action == "press ContinueButton")
            continueTime = line.time;
        road.push_back(line);
    }
    ASSERT_GT(continueTime, 0.0) << "level1_finish.script no longer presses ContinueButton";
    // Continue leads back to chapter 1's level panel, and from there to the title screen's shop.
    road.push_back({continueTime + 2.0, "press Chapter1BackButton"});
    road.push_back({continueTime + 2.2, "press ChapterSelectBackButton"});
    road.push_back({continueTime + 2.5, "press ShopButton"});
    road.push_back({continueTime + 2.8, "press BuyShieldButton"});
    road.push_back({continueTime + 3.5, "quit"});
    const Json report = Play("road", road);

    const int finishHearts = expect["finishHearts"].get<int>();
    ASSERT_GE(finishHearts, 20) << "the level must bank enough hearts for a shield";
    EXPECT_EQ(SceneChanges(report), (std::vector<std::string>{"0", "1", "0"}));
    EXPECT_GT(TimeOf(report, "finish", std::to_string(finishHearts)), levelStart);
    EXPECT_GE(Count(report, "save"), 4) << "tutorial, Continue, the shield, the quit";
    const Json& progress = report["final"]["progress"];
    EXPECT_EQ(report["final"]["scene"], 0);
    EXPECT_EQ(progress["totalCorazones"], finishHearts - 20);
    EXPECT_EQ(progress["shieldCount"], 1);
    EXPECT_EQ(progress["level1Complete"], true);

    const bool allHearts = finishHearts >= expect["pinkHeartsInLevel"].get<int>();
    {
        SCOPED_TRACE("back in the menu");
        ResetRunState();
        LoadedMenu menu;
        EXPECT_EQ(menu.Text("HeartsLabel"), std::to_string(finishHearts - 20));
        ASSERT_TRUE(menu.Press("PlayButton"));
        ASSERT_TRUE(menu.Press("Chapter1Button"));
        EXPECT_EQ(menu.Shown("Level2Button"), menu.Listed(2));
        EXPECT_NE(menu.Shown("Level2Locked"), menu.Listed(2));
        EXPECT_FALSE(menu.Shown("Level3Button"));
        EXPECT_EQ(menu.Shown("Level1AllHearts"), allHearts);
        EXPECT_EQ(progress["level1TotalHC"], allHearts);
        EXPECT_EQ(menu.Shown("Level1BlackHeart"), progress["firstBHearth"].get<bool>());
        EXPECT_FALSE(menu.Shown("Level1TimeTrial")) << "no time trial was run";
        ASSERT_TRUE(menu.Press("Chapter1BackButton"));
        ASSERT_TRUE(menu.Press("ChapterSelectBackButton"));
        ASSERT_TRUE(menu.Press("ShopButton"));
        EXPECT_TRUE(menu.Shown("ShieldOne"));
    }

    // A restart of the program: everything comes from the save file.
    const Json restart = Play("restart", {{0.5, "quit"}});
    EXPECT_EQ(SceneChanges(restart), std::vector<std::string>{"0"});
    EXPECT_EQ(restart["final"]["progress"]["shieldCount"], 1);
    EXPECT_EQ(restart["final"]["progress"]["totalCorazones"], finishHearts - 20);
    EXPECT_EQ(restart["final"]["progress"]["level1Complete"], true);
}

}  // namespace
