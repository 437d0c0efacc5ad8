#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "leveltable/LevelTable.h"
#include "progress/LegacyLevels.h"
#include "support/Commands.h"

// The levels after the tutorial played from the command line: the lines that `heartrun solve` found on the
// game itself (tools/level_report.py --solve writes them with solved.json), the time-trial scripts of
// tools/make_level.py, and the scene files checked for what each chapter brings.
namespace {

using Json = nlohmann::json;

const std::string Source = HEARTRUN_SOURCE_DIR;
const std::string Binary = HEARTRUN_BINARY;

// Every level of the game's table after the tutorial, with the old record's names for its
// results where the record has them.
struct Level {
    int scene;
    int chapter;
    int blackHeart;
    std::string key;
    const LegacyLevel* legacy;
};

std::vector<Level> LevelsAfterTheTutorial() {
    std::vector<Level> levels;
    for (const LevelRow& row : LevelTable::Rows()) {
        if (row.scene >= 2)
            levels.push_back(
                {row.scene, row.chapter, row.blackHeart, std::string(row.key), LegacyLevelFor(row.key)});
    }
    return levels;
}

const std::vector<Level> Levels = LevelsAfterTheTutorial();

// The record's member names of one kind, for every level it holds.
std::vector<std::string> RecordNames(const char* LegacyLevel::*name) {
    std::vector<std::string> names;
    for (const LegacyLevel& level : LegacyLevels())
        names.emplace_back(level.*name);
    return names;
}

const std::vector<std::string> TimeTrialFields = RecordNames(&LegacyLevel::timeTrialName);
const std::vector<std::string> CompletionFields = RecordNames(&LegacyLevel::completeName);

// What the report says of one level by its key.
const Json& LevelOf(const Json& report, const Level& row) {
    return report["final"]["levels"][row.key];
}

std::vector<Json> Events(const Json& report, const std::string& kind) {
    std::vector<Json> found;
    for (const Json& event : report["events"]) {
        if (event["kind"] == kind)
            found.push_back(event);
    }
    return found;
}

// Every object of a scene file, depth first, with its path of names.
void Walk(const Json& objects, const std::string& prefix,
          const std::function<void(const std::string&, const Json&)>& visit) {
    for (const Json& object : objects) {
        // An object made from a template may carry no name of its own. It then goes by its
        // template's name, and with neither by an empty string.
        const std::string name = object.value("name", object.value("template", std::string()));
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        // The parent is visited before its children, and names are joined with a slash: a child B
        // of a top-level A is visited as A/B.
        visit(path, object);
        if (object.contains("children"))
            Walk(object["children"], path, visit);
    }
}

class LevelsScenario : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Removing the folder first clears what an earlier process with the same id may
        // have left.
        data = testing::TempDir() + "heartrun-levels-" + std::to_string(getpid());
        std::filesystem::remove_all(data);
        expect = ParseJsonOrFail(ReadWholeFile(Source + "/tests/scenario/levels_expect.json"),
                                 "levels_expect.json");
        solved = ParseJsonOrFail(ReadWholeFile(Source + "/tests/scenario/solved.json"), "solved.json");
    }
    void TearDown() override { std::filesystem::remove_all(data); }

    Json Play(int scene, const std::string& script) {
        // One folder a scene: the save in it carries over to a later run of the same scene in the
        // same test, but not to another scene.
        const std::string folder = data + "/" + std::to_string(scene);
        std::filesystem::create_directories(folder);
        const std::string report = folder + "/report.json";
        const std::string command = Quoted(Binary) + " --headless --scene " + std::to_string(scene) +
                                    " --script " + Quoted(Source + "/tests/scenario/" + script) +
                                    " --data-dir " + Quoted(folder) + " --assets " +
                                    Quoted(Source + "/assets") + " --report " + Quoted(report);
        EXPECT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
        return ParseJsonOrFail(ReadWholeFile(report), script + "'s report");
    }

    std::string data;
    Json expect;
    Json solved;
};

}  // namespace

TEST_F(LevelsScenario, EachLevelsSolvedLineReachesTheFinishAndContinueRecordsThatLevel) {
    for (const Level& row : Levels) {
        const std::string name = "level" + std::to_string(row.scene);
        SCOPED_TRACE(name);
        const Json& figures = solved[std::to_string(row.scene)];
        ASSERT_TRUE(figures.is_object()) << "no solver figures for " << name;
        const Json report = Play(row.scene, name + "_solved.script");

        EXPECT_TRUE(Events(report, "death").empty()) << "the line steers round every wall and hazard";
        const std::vector<Json> finish = Events(report, "finish");
        ASSERT_EQ(finish.size(), 1u);
        EXPECT_NEAR(finish[0]["t"].get<double>(), figures["solvedFinishTime"].get<double>(), 0.02);
        EXPECT_EQ(finish[0]["detail"], std::to_string(figures["solvedHearts"].get<int>()));
        EXPECT_EQ(Events(report, "checkpoint").size(),
                  expect[std::to_string(row.scene)]["checkpoints"].get<std::size_t>());

        EXPECT_EQ(report["final"]["scene"], 0) << "Continue records, saves and leaves for the menu";
        // The menu's store was loaded from the save file that Continue wrote.
        const Json& store = report["final"]["progress"];
        for (const std::string& field : CompletionFields)
            EXPECT_EQ(store[field], row.legacy != nullptr && field == row.legacy->completeName) << field;
        EXPECT_EQ(store["totalCorazones"], figures["solvedHearts"].get<int>());
        for (const Level& other : Levels)
            EXPECT_EQ(LevelOf(report, other)["complete"], other.scene == row.scene) << other.key;
        EXPECT_EQ(LevelOf(report, row)["finishes"], 1);
        EXPECT_EQ(LevelOf(report, row)["mostHearts"], figures["solvedHearts"].get<int>());
    }
}

TEST_F(LevelsScenario, EachLevelsHeartsLineTakesTheHeartsAndTheBlackHeartTheSolverFound) {
    for (const Level& row : Levels) {
        const std::string name = "level" + std::to_string(row.scene);
        SCOPED_TRACE(name);
        const Json& figures = solved[std::to_string(row.scene)];
        ASSERT_TRUE(figures.is_object()) << "no solver figures for " << name;
        const Json report = Play(row.scene, name + "_hearts.script");

        EXPECT_TRUE(Events(report, "death").empty());
        const std::vector<Json> finish = Events(report, "finish");
        ASSERT_EQ(finish.size(), 1u);
        const int hearts = figures["heartsHearts"].get<int>();
        EXPECT_EQ(finish[0]["detail"], std::to_string(hearts));
        EXPECT_GE(hearts, figures["solvedHearts"].get<int>())
            << "the hearts line takes at least the finish line's";
        // The hidden heart is on a detour, never out of reach: the hearts line takes it.
        const bool blackHeart = figures["heartsBlackHeart"].get<bool>();
        EXPECT_TRUE(blackHeart) << "solved.json: the search found no line to the black heart";
        const std::vector<Json> black = Events(report, "black_heart");
        ASSERT_EQ(black.size(), blackHeart ? 1u : 0u);
        if (blackHeart) {
            EXPECT_EQ(black[0]["detail"], std::to_string(row.blackHeart));
        }

        const Json& level = LevelOf(report, row);
        EXPECT_EQ(level["complete"], true);
        EXPECT_EQ(level["allHearts"],
                  hearts >= expect[std::to_string(row.scene)]["pinkHeartsInLevel"].get<int>());
        EXPECT_EQ(level["blackHeart"], blackHeart);
        EXPECT_EQ(level["mostHearts"], hearts);
        EXPECT_EQ(report["final"]["progress"]["totalCorazones"], hearts);
        if (row.legacy != nullptr) {
            const Json& store = report["final"]["progress"];
            EXPECT_EQ(store[row.legacy->completeName], true);
            EXPECT_EQ(store[row.legacy->blackHeartName], blackHeart);
        }
    }
}

TEST_F(LevelsScenario, EachLevelsTimeTrialScriptRecordsItsTimeInThatLevelsFields) {
    for (const Level& row : Levels) {
        const std::string name = "level" + std::to_string(row.scene);
        SCOPED_TRACE(name);
        const Json& figures = expect[std::to_string(row.scene)];
        ASSERT_TRUE(figures.is_object()) << "no figures for " << name;
        const Json report = Play(row.scene, name + "_timetrial.script");

        EXPECT_TRUE(Events(report, "death").empty());
        EXPECT_EQ(Events(report, "finish").size(), 1u);
        const std::vector<Json> trial = Events(report, "timetrial");
        ASSERT_GE(trial.size(), 2u);
        EXPECT_EQ(trial[0]["detail"], "start");
        EXPECT_NEAR(trial[0]["t"].get<double>(), figures["trialStartTime"].get<double>(), 0.1);
        // The ring lies on a detour after the first checkpoint; from the trial's start no
        // checkpoint counts.
        for (const Json& checkpoint : Events(report, "checkpoint"))
            EXPECT_LT(checkpoint["t"].get<double>(), trial[0]["t"].get<double>())
                << "the trial switches the checkpoints off";
        EXPECT_EQ(Events(report, "checkpoint").size(), 1u) << "only the first, before the ring";

        const Json& store = report["final"]["progress"];
        for (const std::string& field : TimeTrialFields)
            EXPECT_EQ(store[field], row.legacy != nullptr && field == row.legacy->timeTrialName) << field;
        const Json& level = LevelOf(report, row);
        EXPECT_EQ(level["timeTrial"], true);
        EXPECT_NEAR(level["trialTime"].get<double>(), figures["trialTime"].get<double>(), 0.1);
        EXPECT_EQ(level["complete"], true);
        if (row.legacy != nullptr) {
            EXPECT_EQ(store[row.legacy->timeName], level["trialTime"]);
        }
    }
}

// Hearts off the safe line must still be there to be taken: every pink heart a level places is
// taken by one of its committed lines (the solver's, the generator's designed line, the time
// trial), and each of those lines reaches the finish unharmed.
TEST_F(LevelsScenario, EveryPinkHeartOfEachLevelIsTakenByOneOfItsCommittedLines) {
    const std::regex lineName(R"(level(\d+)_(solved|line|timetrial|hearts\d*|finish)\.script)");
    for (const LevelRow& level : LevelTable::Rows()) {
        const int scene = level.scene;
        const std::string file = "level" + std::to_string(scene) + ".json";
        SCOPED_TRACE(file);
        std::set<std::string> placed;
        Walk(ParseJsonOrFail(ReadWholeFile(Source + "/assets/scenes/" + file), file)["objects"], "",
             [&](const std::string& /*path*/, const Json& object) {
                 if (object.value("template", std::string()) == "PinkHeart")
                     placed.insert(object["name"].get<std::string>());
             });
        std::set<std::string> taken;
        int lines = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Source + "/tests/scenario")) {
            const std::string name = entry.path().filename().string();
            std::smatch match;
            if (!std::regex_match(name, match, lineName) || std::stoi(match[1]) != scene)
                continue;
            SCOPED_TRACE(name);
            ++lines;
            const Json report = Play(scene, name);
            EXPECT_TRUE(Events(report, "death").empty());
            EXPECT_EQ(Events(report, "finish").size(), 1u);
            for (const Json& heart : Events(report, "heart"))
                taken.insert(heart["detail"].get<std::string>());
        }
        EXPECT_GE(lines, 3);
        std::vector<std::string> missed;
        std::set_difference(placed.begin(), placed.end(), taken.begin(), taken.end(),
                            std::back_inserter(missed));
        EXPECT_TRUE(missed.empty()) << missed.size() << " of " << placed.size()
                                    << " pink hearts taken by no line, "
                                    << "the first " << missed.front();
    }
}

// The scenes whose levels first bring each hazard: the villain comes with the mines.
constexpr int FirstMissileScene = 4;
constexpr int FirstMineScene = 5;
constexpr int FirstCannonScene = 7;

TEST(LevelsFiles, EachChapterBringsItsHazardsAndEveryLevelIsWiredToItsOwnResults) {
    const Json index = ParseJsonOrFail(ReadWholeFile(Source + "/assets/scenes/index.json"), "index.json");
    std::set<int> listed;
    for (const Json& entry : index["scenes"])
        listed.insert(entry["index"].get<int>());
    for (const Level& row : Levels) {
        const std::string file = "level" + std::to_string(row.scene) + ".json";
        SCOPED_TRACE(file);
        EXPECT_EQ(listed.count(row.scene), 1u) << "the menu opens only listed levels";
        const Json scene = ParseJsonOrFail(ReadWholeFile(Source + "/assets/scenes/" + file), file);
        EXPECT_EQ(scene["settings"]["queriesHitTriggers"], false);
        std::multiset<std::string> types;
        std::set<std::string> tags;
        std::multiset<std::string> templates;
        int continueLevel = -1;
        float blackHeartId = -1.0f;
        std::set<std::string> pools;
        Walk(scene["objects"], "", [&](const std::string& path, const Json& object) {
            if (object.contains("template"))
                templates.insert(object["template"].get<std::string>());
            if (object.contains("tag"))
                tags.insert(object["tag"].get<std::string>());
            if (object.contains("set") && object["set"].contains("BlackHeart.id"))
                blackHeartId = object["set"]["BlackHeart.id"].get<float>();
            for (const Json& component : object.value("components", Json::array())) {
                const std::string type = component["type"].get<std::string>();
                types.insert(type);
                if (type == "TorpedoPooler") {
                    for (const Json& pool : component["pools"])
                        pools.insert(pool["tag"].get<std::string>());
                }
                if (type == "Button" && path.size() >= 14 &&
                    path.substr(path.size() - 14) == "ContinueButton") {
                    for (const Json& binding : component["onPress"]) {
                        if (binding["call"] == "GuardarLevel")
                            continueLevel = binding["arg"].get<int>();
                    }
                }
            }
        });
        EXPECT_EQ(continueLevel, row.scene);
        EXPECT_EQ(blackHeartId, static_cast<float>(row.blackHeart));
        for (const char* needed :
             {"GameManager", "GData", "UIManager", "PlayerComponent", "Shield", "Cronometro",
              "CronometroMode", "NextLevel", "BendingManager", "TorpedoPooler"}) {
            EXPECT_GE(types.count(needed), 1u) << needed;
        }
        EXPECT_GE(templates.count("CheckPoint"), 3u);
        EXPECT_GE(templates.count("PinkHeart"), 30u);
        EXPECT_EQ(templates.count("BlackHeart"), 1u);
        EXPECT_GE(templates.count("Muralla"), 10u);
        EXPECT_EQ(types.count("TutorialDone"), 0u) << "the tutorial belongs to level 1";
        EXPECT_GE(types.count("SpawnTorpedos"), 1u);
        // One new hazard a level: from the level that brings it, every later level has it.
        EXPECT_EQ(pools.count("Missile") > 0, row.scene >= FirstMissileScene);
        EXPECT_EQ(types.count("MinaSpawn") > 0, row.scene >= FirstMineScene);
        EXPECT_EQ(types.count("VillainMove") > 0, row.scene >= FirstMineScene);
        EXPECT_EQ(tags.count("Villano") > 0, row.scene >= FirstMineScene);
        EXPECT_EQ(types.count("VillainCannon") > 0, row.scene >= FirstCannonScene);
        EXPECT_EQ(tags.count("Cañon") > 0, row.scene >= FirstCannonScene);
        EXPECT_EQ(row.chapter >= 2, row.scene >= FirstMissileScene) << "chapter 2 opens with the missile";
        EXPECT_EQ(row.chapter >= 3, row.scene >= FirstCannonScene) << "chapter 3 opens with the cannon";
    }
}

TEST(LevelsFiles, CommittedLevelsMatchTheirGenerator) {
    std::string output;
    // The exit code carries the result, and the generator is handed the binary under test through
    // the environment, as for level 1.
    EXPECT_EQ(RunCommand("HEARTRUN=" + Quoted(Binary) + " python3 " +
                             Quoted(Source + "/tools/make_level.py") + " --check",
                         &output),
              0)
        << output;
}

// The HUD shows every level's black heart, so each scene wires one icon a row of the table, and
// its HUD has them all: a level added to the table without its scenes made again fails here.
TEST(LevelsFiles, EveryLevelWiresOneBlackHeartIconForEachLevelOfTheTable) {
    for (const LevelRow& level : LevelTable::Rows()) {
        const std::string file = "level" + std::to_string(level.scene) + ".json";
        SCOPED_TRACE(file);
        const Json scene = ParseJsonOrFail(ReadWholeFile(Source + "/assets/scenes/" + file), file);
        std::size_t wired = 0;
        std::set<std::string> icons;
        Walk(scene["objects"], "", [&](const std::string& path, const Json& object) {
            if (path.find("HUD/BlackHearts/") != std::string::npos)
                icons.insert(path.substr(path.rfind('/') + 1));
            for (const Json& component : object.value("components", Json::array())) {
                if (component["type"] == "GameManager")
                    wired = component["corazonesN"].size();
            }
        });
        EXPECT_EQ(wired, LevelTable::Rows().size());
        for (const LevelRow& other : LevelTable::Rows())
            EXPECT_EQ(icons.count("BH" + std::to_string(other.blackHeart)), 1u) << "BH" << other.blackHeart;
    }
}

// Rings that follow one another sooner than the weak player can steer from one opening into
// the next are refused: where the openings share less than the margin the motion asks for
// (the swing of a runner pressing to stay put, and its timing slip), the rest must be steered
// across after its reaction. Each case prints whether the generator's rule lets the pair stand.
TEST(LevelsFiles, RefusesRingsTheWeakPlayerCannotSteerBetween) {
    struct Case {
        const char* first;  // (z, low, high): open from low to high degrees
        const char* second;
        const char* expected;
    };
    const Case cases[] = {
        // Middles 83 degrees apart, 0.7 s apart, openings sharing nothing: the unfair spot.
        {"(0.0, -50.0, 50.0)", "(14.0, 33.0, 133.0)", "refused"},
        {"(0.0, -50.0, 50.0)", "(30.0, 33.0, 133.0)", "stands"},
        // Sharing more than the margin, a runner passes both without steering.
        {"(0.0, -50.0, 50.0)", "(14.0, -30.0, 80.0)", "stands"},
        // Sharing some, 0.3 s apart: too little of either.
        {"(0.0, -50.0, 50.0)", "(6.0, 0.0, 100.0)", "refused"},
        // Across the seam at 180 degrees the openings are the same.
        {"(0.0, 130.0, 230.0)", "(14.0, -220.0, -120.0)", "stands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        const std::string program =
            "import sys; sys.path.insert(0, sys.argv[1]); import make_level as M; a, b = " +
            std::string(c.first) + ", " + c.second +
            "; needed = M.pair_seconds_needed(a, b); "
            "print(\"refused\" if (b[0] - a[0]) / M.BASE_SPEED < needed else \"stands\", end=\"\")";
        std::string output;
        ASSERT_EQ(RunCommand("python3 -c " + Quoted(program) + " " + Quoted(Source + "/tools"), &output), 0);
        EXPECT_EQ(output, c.expected);
    }
}

// A hazard kind the generator's table lacks stops it with the kind's name and the kinds it
// knows, whether a pattern plans it or a planned hazard is written out; it never falls back to
// another kind's plan or objects.
TEST(LevelsFiles, AnUnknownHazardKindStopsTheGeneratorNamingIt) {
    struct Case {
        const char* where;
        const char* call;
    };
    const Case cases[] = {
        {"planning a pattern",
         "M.PATTERNS[\"laser gate\"] = dict(M.PATTERNS[\"mine field\"], hazard=\"laser\"); "
         "M.plan_pattern_hazards({}, {\"name\": \"laser gate\", \"z0\": 0.0, \"z1\": 100.0}, None, None)"},
        {"writing a planned hazard", "M.hazard_objects([{\"kind\": \"laser\", \"z\": 10.0}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string program =
            std::string("import sys; sys.path.insert(0, sys.argv[1]); import make_level as M; ") + c.call +
            "; print(\"went on\")";
        std::string output;
        // The subshell joins the error stream to the output read back.
        EXPECT_EQ(RunCommand("(python3 -c " + Quoted(program) + " " + Quoted(Source + "/tools") + " 2>&1)",
                             &output),
                  1);
        EXPECT_NE(output.find("unknown hazard kind 'laser'"), std::string::npos) << output;
        for (const char* known : {"volley", "missile", "mines", "cannon"})
            EXPECT_NE(output.find(known), std::string::npos)
                << "the known kinds, " << known << ", are named: " << output;
        EXPECT_EQ(output.find("went on"), std::string::npos) << output;
        EXPECT_EQ(output.find("Traceback"), std::string::npos) << "a message, not a crash: " << output;
    }
}

// One idea a level: each level opens with its new pattern alone, which no earlier level shows
// (and so no two levels open alike).
TEST(LevelsFiles, EachLevelsNewPatternAppearsInNoEarlierLevel) {
    const Json expect =
        ParseJsonOrFail(ReadWholeFile(Source + "/tests/scenario/levels_expect.json"), "levels_expect.json");
    std::set<std::string> seen;
    for (const LevelRow& row : LevelTable::Rows()) {
        if (!expect.contains(std::to_string(row.scene)))
            continue;  // level 1 has its own generator
        const Json& patterns = expect.at(std::to_string(row.scene)).at("patterns");
        ASSERT_FALSE(patterns.empty()) << "level scene " << row.scene;
        const std::string opening = patterns.front().get<std::string>();
        EXPECT_EQ(seen.count(opening), 0u)
            << "scene " << row.scene << " opens with " << opening << ", which an earlier level shows";
        for (const Json& pattern : patterns)
            seen.insert(pattern.get<std::string>());
    }
}
