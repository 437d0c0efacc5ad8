#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "app/RunState.h"
#include "app/Script.h"
#include "level/GameManager.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "progress/GData.h"
#include "settings/Settings.h"
#include "support/GameInProcess.h"
#include "timetrial/CronometroMode.h"

// The best time trial of a level runs again beside the next one, as a ghost.
namespace {

constexpr double Frame = 1.0 / 60.0;
constexpr int Level1 = 1;

std::optional<double> TimeOf(const char* kind, int nth = 0) {
    int seen = 0;
    for (const RunEvent& event : EventLog::All()) {
        if (event.kind == kind && seen++ == nth)
            return event.time;
    }
    return std::nullopt;
}

std::string DetailOf(const char* kind) {
    for (const RunEvent& event : EventLog::All()) {
        if (event.kind == kind)
            return event.detail;
    }
    return "";
}

// Plays a script from a fresh load of the level; `each` after every frame.
template <class Each>
void PlayTrial(GameInProcess& game, const Script& script, Each each) {
    EventLog::Clear();
    Engine& engine = game.engine;
    ASSERT_TRUE(game.Load(Level1).IsOk());
    ScriptPlayer player(script, engine);
    const double start = engine.Now();
    while (!player.QuitAsked() && !App::QuitRequested() && engine.Now() - start < 120.0) {
        player.BeforeFrame(engine.Now() - start + Frame);
        engine.Frame(Frame);
        each(engine);
    }
    App::ClearQuitRequest();
}

template <class Each>
void PlayTrial(GameInProcess& game, const std::string& name, Each each) {
    const Result<Script> script = ReadScriptFile(game.source + "/tests/scenario/" + name);
    ASSERT_TRUE(script.IsOk()) << script.Error();
    PlayTrial(game, *script, each);
}

// What one run left in its data folder, for the next run: a restart on the same saves, from the
// same clock, so the same script gives the very same run.
void CarrySaves(const GameInProcess& from, const GameInProcess& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from.data))
        std::filesystem::copy(entry.path(), to.data + "/" + entry.path().filename().string());
}

const CronometroMode* Timer() {
    SceneObject* object = SceneObject::Find("Modo Cronometro");
    return object != nullptr ? object->GetComponent<CronometroMode>() : nullptr;
}

// The trial script up to `until`, then a turn the best run never made and no more steering.
Script Diverging(const Script& trial, double until) {
    Script changed;
    changed.file = trial.file;
    Key last = Key::A;
    for (const ScriptAction& action : trial.actions) {
        if (action.time >= until)
            break;
        changed.actions.push_back(action);
        if (action.kind == ScriptAction::Kind::Key)
            last = action.key;
    }
    ScriptAction turn;
    turn.kind = ScriptAction::Kind::Key;
    turn.key = last == Key::A ? Key::D : Key::A;
    turn.time = until;
    changed.actions.push_back(turn);
    ScriptAction quit;
    quit.kind = ScriptAction::Kind::Quit;
    quit.time = until + 40.0;
    changed.actions.push_back(quit);
    return changed;
}

}  // namespace

TEST(Ghost, TheBestTrialReplaysBesideTheNextStepForStepAndFinishesInTheSameFrame) {
    float record = 0.0f;
    GameInProcess first("heartrun-ghost-best");
    PlayTrial(first, "level1_timetrial.script", [](Engine&) {});
    const LevelProgress& level = GData::Level(0);
    ASSERT_TRUE(level.timeTrial);
    ASSERT_FALSE(level.ghost.Empty()) << "the record's run is kept as its ghost";
    EXPECT_EQ(level.ghost.time, level.time);
    EXPECT_LE(level.ghost.changes.size(), GhostRun::MaxChanges);
    record = level.time;

    // After a restart, the same line again: the ghost comes back from the progress file and is
    // where the runner is in every frame of the trial.
    GameInProcess game("heartrun-ghost");
    CarrySaves(first, game);
    int framesCompared = 0;
    int framesApart = 0;
    PlayTrial(game, "level1_timetrial.script", [&](Engine&) {
        const CronometroMode* timer = Timer();
        const SceneObject* rig = SceneObject::Find("Player");
        if (timer == nullptr || !timer->Ghost().Running() || rig == nullptr)
            return;
        ++framesCompared;
        const SceneObject* ghost = timer->Ghost().Body();
        if (ghost->Position() != rig->Position() || ghost->Rotation() != rig->Rotation())
            ++framesApart;
    });
    EXPECT_GT(framesCompared, 60 * 20);
    EXPECT_EQ(framesApart, 0);
    ASSERT_EQ(EventLog::Count("ghost"), 1);
    EXPECT_EQ(TimeOf("ghost"), TimeOf("finish")) << "the ghost crosses the line in the runner's frame";
    EXPECT_EQ(DetailOf("ghost"), std::to_string(record));
    EXPECT_EQ(GData::Level(0).time, record) << "an equal time is no new record";
}

TEST(Ghost, AGhostFinishesAtTheRecordsTimeWhateverTheNewRunnerDoes) {
    GameInProcess first("heartrun-ghost-best");
    PlayTrial(first, "level1_timetrial.script", [](Engine&) {});
    const double bestFinish = *TimeOf("finish");
    const double bestStart = *TimeOf("timetrial");
    const GhostRun best = GData::Level(0).ghost;
    ASSERT_FALSE(best.Empty());
    GameInProcess game("heartrun-ghost-apart");
    CarrySaves(first, game);

    const Result<Script> trial = ReadScriptFile(game.source + "/tests/scenario/level1_timetrial.script");
    ASSERT_TRUE(trial.IsOk());
    bool apart = false;
    PlayTrial(game, Diverging(*trial, 19.9), [&](Engine&) {
        const CronometroMode* timer = Timer();
        const SceneObject* rig = SceneObject::Find("Player");
        if (timer != nullptr && timer->Ghost().Running() && rig != nullptr)
            apart = apart || timer->Ghost().Body()->Position() != rig->Position();
    });
    EXPECT_TRUE(apart) << "the new runner left the best line";
    ASSERT_EQ(EventLog::Count("ghost"), 1);
    const double start = *TimeOf("timetrial");
    // The trial starts at the same ring in both runs, so the ghost's finish is as far from the
    // start as the record's, to the frame.
    EXPECT_NEAR(*TimeOf("ghost") - start, bestFinish - bestStart, Frame / 2);
    EXPECT_EQ(GData::Level(0).ghost.finishStep, best.finishStep)
        << "a run that did not finish keeps the ghost";
}

TEST(Ghost, TheSettingSwitchesTheGhostOffAndTheRecordStillKeepsIt) {
    GameInProcess first("heartrun-ghost-best");
    PlayTrial(first, "level1_timetrial.script", [](Engine&) {});
    ASSERT_FALSE(GData::Level(0).ghost.Empty());
    GameInProcess game("heartrun-ghost-off");
    CarrySaves(first, game);
    ASSERT_TRUE(Settings::SetGhosts(false).IsOk());
    bool shown = false;
    PlayTrial(game, "level1_timetrial.script",
              [&](Engine& engine) { shown = shown || engine.ActiveScene().Find("Ghost") != nullptr; });
    EXPECT_FALSE(shown);
    EXPECT_EQ(EventLog::Count("ghost"), 0);
    EXPECT_FALSE(GData::Level(0).ghost.Empty());
    ASSERT_TRUE(Settings::SetGhosts(true).IsOk());
    Settings::Forget();
    EXPECT_TRUE(Settings::Ghosts()) << "on by default and saved";
}
