#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "app/Script.h"
#include "leveltable/LevelTable.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "support/GameInProcess.h"

// The villain throws the mines, so where it flies decides where they come from: in every level
// that has one it must keep its place ahead of the runner for the whole run. A villain whose
// rays see a wall dodges on the spot; one that kept seeing walls fell behind for good and threw
// its mines from behind the runner.
namespace {

// The villain comes with the mines, in the second level of chapter 2, and stays.
constexpr int FirstVillainScene = 5;

constexpr double Frame = 1.0 / 60.0;
constexpr double SettleSeconds = 2.0;  // from rest at the start to its place ahead
constexpr float LeastLead = 24.0f;     // units ahead of the runner along the axis
constexpr float MostLead = 33.0f;

struct Lead {
    float least = 1e9f;
    float most = -1e9f;
    double leastAt = 0.0;
    bool finished = false;
};

Lead FollowTheVillain(int level) {
    Lead lead;
    GameInProcess game("heartrun-villain");
    Engine& engine = game.engine;
    EXPECT_TRUE(game.Load(level).IsOk());
    const std::string path = game.source + "/tests/scenario/level" + std::to_string(level) + "_solved.script";
    const Result<Script> script = ReadScriptFile(path);
    EXPECT_TRUE(script.IsOk()) << script.Error();
    if (!script.IsOk())
        return lead;
    ScriptPlayer player(*script, engine);
    while (!App::QuitRequested() && EventLog::Count("finish") == 0 && engine.Now() < 200.0) {
        player.BeforeFrame(engine.Now() + Frame);
        engine.Frame(Frame);
        const SceneObject* villain = SceneObject::FindWithTag("Villano");
        const SceneObject* runner = SceneObject::FindWithTag("Player");
        if (villain == nullptr || runner == nullptr || engine.Now() < SettleSeconds)
            continue;
        const float ahead = villain->Position().z - runner->Position().z;
        if (ahead < lead.least) {
            lead.least = ahead;
            lead.leastAt = engine.Now();
        }
        lead.most = std::max(lead.most, ahead);
    }
    lead.finished = EventLog::Count("finish") == 1;
    return lead;
}

}  // namespace

TEST(Villain, KeepsItsPlaceAheadOfTheRunnerThroughEveryLevelItFliesIn) {
    for (const LevelRow& row : LevelTable::Rows()) {
        const int level = row.scene;
        if (level < FirstVillainScene)
            continue;
        SCOPED_TRACE("level " + std::to_string(level));
        const Lead lead = FollowTheVillain(level);
        EXPECT_TRUE(lead.finished) << "the solved line reaches the finish";
        EXPECT_GE(lead.least, LeastLead) << "fell back at " << lead.leastAt << " s";
        EXPECT_LE(lead.most, MostLead);
    }
}
