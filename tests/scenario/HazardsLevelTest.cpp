#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Registrations.h"
#include "app/RunState.h"
#include "hazards/TorpedoPooler.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "progress/GData.h"
#include "progress/Save.h"
#include "support/Commands.h"
#include "support/TestFolder.h"
#include "support/TimedScript.h"

// The hazards fixture level (tests/fixtures, outside the game's scene index) played from the
// command line by its scripts: one section per hazard, each behind a checkpoint whose
// respawn point lies past the hazard, then the finish line.
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const std::string Source = HEARTRUN_SOURCE_DIR;
const std::string Binary = HEARTRUN_BINARY;
const std::string Fixtures = Source + "/tests/fixtures/";

struct Event {
    double t = 0.0;
    std::string detail;
};

class HazardsScenario : public testing::Test {
protected:
    void SetUp() override {
        root = FreshTestFolder("heartrun-hazards");
        // An assets folder like the game's whose scene index lists only the fixture, as
        // scene 1; everything else is the game's own.
        const fs::path scenes = fs::path(root) / "assets" / "scenes";
        fs::create_directories(scenes);
        fs::create_directories(root + "/data");
        for (const auto& entry : fs::directory_iterator(Source + "/assets")) {
            // The scenes folder is already a real directory here. Linking the game's would fail on
            // the existing name, and its index would bring back the real levels.
            if (entry.path().filename() == "scenes")
                continue;
            fs::create_directory_symlink(entry.path(), fs::path(root) / "assets" / entry.path().filename());
        }
        fs::copy_file(Fixtures + "hazards_level.json", scenes / "hazards_level.json");
        std::ofstream(scenes / "index.json") << R"({"scenes": [{"index": 1, "file": "hazards_level.json"}]})";
    }
    void TearDown() override { fs::remove_all(root); }

    // A save file that holds `shields`, as the shop would have left it.
    void HoldShields(int shields) {
        App::SetDataFolder(root + "/data");
        ResetRunState();
        GData::shieldCount = shields;
        ASSERT_TRUE(Save::SaveAll().IsOk());
        ResetRunState();
    }

    Json Play(const std::string& script, const std::string& more = "") {
        return PlayFile(Fixtures + script, more);
    }

    Json PlayFile(const std::string& path, const std::string& more) {
        const std::string script = fs::path(path).filename().string();
        const std::string report = root + "/" + script + ".report.json";
        const std::string command = Quoted(Binary) + " --headless --scene 1 --script " + Quoted(path) + more +
                                    " --data-dir " + Quoted(root + "/data") + " --assets " +
                                    Quoted(root + "/assets") + " --report " + Quoted(report);
        EXPECT_EQ(RunCommand(command), 0) << "reproduce with: " << command;
        Json parsed = Json::parse(ReadWholeFile(report), nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "no report from: " << command;
        return parsed;
    }

    static std::vector<Event> Events(const Json& report, const std::string& kind) {
        std::vector<Event> found;
        if (!report.contains("events"))
            return found;
        for (const Json& event : report["events"]) {
            if (event["kind"] == kind)
                found.push_back({event["t"].get<double>(), event["detail"].get<std::string>()});
        }
        return found;
    }

    static std::vector<std::string> Details(const std::vector<Event>& events) {
        std::vector<std::string> details;
        for (const Event& e : events)
            details.push_back(e.detail);
        return details;
    }

    std::string root;
};

TEST_F(HazardsScenario, EachHazardKindEndsARunInTurn) {
    const Json report = Play("hazards_deaths.script");
    const std::vector<Event> deaths = Events(report, "death");
    const std::vector<Event> checkpoints = Events(report, "checkpoint");
    // The cannon fires swallowing torpedoes, so its kill carries the torpedo's tag.
    const std::vector<std::string> killers{"Muralla", "Torpedo", "Missile", "Mine", "Torpedo"};
    const std::vector<std::string> sections{"CP Wall", "CP Torpedo", "CP Missile", "CP Mine", "CP Cannon"};
    EXPECT_EQ(Details(deaths), killers);
    ASSERT_EQ(Details(checkpoints), sections);
    // The comparison of killers above does not stop the test on a mismatch, so the size is
    // asserted before both lists are read with one index.
    ASSERT_EQ(deaths.size(), killers.size());
    // Index i pairs a death with the checkpoint that opens its section: death 0, by Muralla, must
    // fall after CP Wall and before CP Torpedo. The last death, number 4, has no later checkpoint
    // to stay under.
    for (std::size_t i = 0; i < deaths.size(); ++i) {
        SCOPED_TRACE(sections[i]);
        EXPECT_GT(deaths[i].t, checkpoints[i].t) << "each death happens in its own section";
        if (i + 1 < checkpoints.size()) {
            EXPECT_LT(deaths[i].t, checkpoints[i + 1].t);
        }
    }
    // Five deaths give five respawns, and the run still reaches the finish because each retry
    // starts beyond the hazard that ended the last one.
    EXPECT_EQ(Events(report, "respawn").size(), 5u);
    EXPECT_EQ(Events(report, "finish").size(), 1u);
    EXPECT_TRUE(Events(report, "shield").empty());
}

// The level-lost screen as the player reads it after each death: the run is cut while the
// screen is up, before that death's retry.
TEST_F(HazardsScenario, TheDeathScreenNamesWhatHitEachTime) {
    const std::vector<Event> deaths = Events(Play("hazards_deaths.script"), "death");
    const std::vector<std::string> words{"You ran into a wall.", "A torpedo hit you.",
                                         "A missile caught you.", "A mine went off.",
                                         "The cannon's shot hit you."};
    ASSERT_EQ(deaths.size(), words.size());
    const std::vector<TimedLine> lines = ReadTimedLines(Fixtures + "hazards_deaths.script");
    for (std::size_t i = 0; i < deaths.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "death " << i + 1 << " at " << deaths[i].t << " s");
        std::vector<TimedLine> before;
        for (const TimedLine& line : lines) {
            if (line.time < deaths[i].t)
                before.push_back(line);
        }
        const std::string cut = root + "/death" + std::to_string(i + 1) + ".script";
        WriteTimedLines(cut, before, 4);
        // The screen fades in from 1.5 s after the hit.
        const Json report = PlayFile(cut, " --seconds " + std::to_string(deaths[i].t + 1.9));
        const Json& texts = report["final"]["texts"];
        for (std::size_t j = 0; j < words.size(); ++j) {
            const bool shown = std::find(texts.begin(), texts.end(), words[j]) != texts.end();
            EXPECT_EQ(shown, i == j) << "\"" << words[j] << "\" in " << texts.dump();
        }
    }
}

TEST_F(HazardsScenario, HeldShieldsLetTheRunnerThroughTheWallAndSwitchTheTorpedoOff) {
    // The save must be written before Play starts the game. The wall takes the count from 2 to 1
    // and the torpedo from 1 to 0, so the missile kills.
    HoldShields(2);
    const Json report = Play("hazards_shields.script");
    const std::vector<Event> shields = Events(report, "shield");
    EXPECT_EQ(Details(shields), (std::vector<std::string>{"Muralla", "Torpedo"}));
    const std::vector<Event> deaths = Events(report, "death");
    ASSERT_EQ(Details(deaths), std::vector<std::string>{"Missile"}) << "saved twice, then no shield is left";
    ASSERT_EQ(shields.size(), 2u);
    EXPECT_LT(shields[1].t, deaths[0].t);
    EXPECT_EQ(report["final"]["progress"]["shieldCount"], 0);
}

TEST_F(HazardsScenario, TheSameScriptPlaysTheSameRun) {
    const Json first = Play("hazards_deaths.script");
    // From the same start: the first run's save must not change the second.
    fs::remove_all(root + "/data");
    fs::create_directories(root + "/data");
    const Json second = Play("hazards_deaths.script");
    EXPECT_EQ(first["events"], second["events"]);
}

// The fixture loaded in this process: its pool and its villain, which must steer away
// from the wall its right-hand ray sees.
TEST(HazardsFixture, LoadsWithItsRingsAndTheVillainSteersAwayFromTheSideWall) {
    const fs::path data =
        fs::path(testing::TempDir()) / ("heartrun-hazards-fixture-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    App::SetDataFolder(data.string());
    Log::SetEchoToStderr(false);
    ResetRunState();
    TypeRegistry registry;
    RegisterAllTypes(registry);
    SceneLoader loader(registry, Source + "/assets");
    Engine engine;
    std::vector<SceneError> errors;
    Result<std::unique_ptr<Scene>> scene = loader.LoadFile(Fixtures + "hazards_level.json", 1, &errors);
    // Each load error becomes a failure of its own with its JSON path, so the causes are printed
    // before the assertion on the scene ends the test.
    for (const SceneError& error : errors)
        ADD_FAILURE() << error.jsonPath << ": " << error.message;
    ASSERT_TRUE(scene.IsOk());
    engine.SetScene(std::move(*scene));
    // 120 frames of 1/60 s make 2 s of game time, in which the villain has to reach its resting
    // place for the exact comparison below.
    for (int i = 0; i < 120; ++i)
        engine.Frame(1.0 / 60.0);

    ASSERT_NE(TorpedoPooler::Instance, nullptr);
    const auto& rings = TorpedoPooler::Instance->poolDictionary;
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_EQ(rings.at("Torpedo0").Size(), 4u);
    EXPECT_EQ(rings.at("Torpedo1").Size(), 8u);
    EXPECT_EQ(rings.at("Missile").Size(), 4u);
    EXPECT_EQ(rings.at("Mine").Size(), 4u);
    const SceneObject* villain = engine.ActiveScene().FindByPath("Villain");
    ASSERT_NE(villain, nullptr);
    EXPECT_EQ(villain->Position(), glm::vec3(-1.0f, 0.0f, 445.0f)) << "rests on the left origin";
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 0u);
    Log::SetEchoToStderr(true);
    fs::remove_all(data);
}

}  // namespace
