/*
 * Pauses and resumes an engine while a behaviour samples game time, physics steps and routine
 * ticks on each frame it is given. The tests compare those samples and counters before, during and
 * after a pause, and against a run without one. EventLog is static state shared between tests, so
 * the tests that count its entries clear it first.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/EventLog.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "support/TestScene.h"

namespace {

// Everything game time drives, written down at every frame hook.
class Clockwork final : public Behaviour {
public:
    struct Sample {
        double now = 0.0;
        int steps = 0;
        int ticks = 0;
        // Times are compared exactly, without tolerance, so a paused run has to repeat the same
        // additions in the same order.
        bool operator==(const Sample&) const = default;
    };
    std::vector<Sample> samples;
    int steps = 0;
    int ticks = 0;
    int pausedFrames = 0;

    void OnCreate() override { StartRoutine(Tick()); }
    void OnPhysicsStep() override { ++steps; }
    void OnFrame() override { samples.push_back({Time::Now(), steps, ticks}); }
    void OnPausedFrame() override { ++pausedFrames; }

private:
    Routine Tick() {
        for (;;) {
            co_await Seconds(0.05);
            ++ticks;
        }
    }
};

// The members are initialised in declaration order: scene must stay above the two references,
// which are taken from it. The button's binding captures this, so a Rig has to stay where it was
// built.
struct Rig {
    Rig() : clock(scene.Add("Clock").Attach<Clockwork>()), buttonObject(scene.Add("Button")) {
        buttonObject.Attach<Button>().onPress.push_back(Button::Binding{[this] { ++presses; }, "count"});
    }
    TestScene scene;
    Clockwork& clock;
    SceneObject& buttonObject;
    int presses = 0;
};

}  // namespace

TEST(EnginePause, WhilePausedGameTimeStandsStillAndOnlyTheInterfaceRuns) {
    EventLog::Clear();
    Rig rig;
    Engine& engine = rig.scene.GetEngine();
    rig.scene.Frames(30);
    const double pausedAt = engine.Now();
    const Clockwork::Sample before{engine.Now(), rig.clock.steps, rig.clock.ticks};
    const std::size_t frameHooks = rig.clock.samples.size();

    engine.Pause("test");
    EXPECT_TRUE(engine.IsPaused());
    // Queued after the pause began, so the press has to be delivered by a paused frame.
    engine.QueuePress(rig.buttonObject);
    rig.scene.Frames(60);
    EXPECT_EQ(engine.Now(), pausedAt);
    EXPECT_EQ(rig.clock.samples.size(), frameHooks) << "no OnFrame while paused";
    EXPECT_EQ(rig.clock.steps, before.steps) << "no physics step while paused";
    EXPECT_EQ(rig.clock.ticks, before.ticks) << "no Seconds wait ends while paused";
    EXPECT_EQ(rig.clock.pausedFrames, 60);
    EXPECT_EQ(rig.presses, 1) << "the interface still takes presses";
    // 60 frames of 1/60 s add one second to the run clock, while game time stays at pausedAt.
    EXPECT_NEAR(engine.RunSeconds() - pausedAt, 1.0, 1e-5);

    engine.Resume();
    rig.scene.Frames(30);
    EXPECT_GT(engine.Now(), pausedAt);
    EXPECT_GT(rig.clock.ticks, before.ticks);
    EXPECT_EQ(rig.clock.pausedFrames, 60);
    ASSERT_EQ(EventLog::All().size(), 2u);
    EXPECT_EQ(EventLog::All()[0].kind, "pause");
    EXPECT_EQ(EventLog::All()[0].detail, "test");
    EXPECT_EQ(EventLog::All()[1].kind, "resume");
    EXPECT_EQ(EventLog::All()[1].time, pausedAt) << "game time did not move in between";
}

TEST(EnginePause, PausedAtAnyFrameTheRunGoesOnAsOneNeverPaused) {
    Rig straight;
    straight.scene.Frames(90);
    ASSERT_EQ(straight.clock.samples.size(), 90u);

    // 1/60 s frames against 0.02 s steps: the accumulator's remainder differs every frame.
    for (const int pauseAfter : {1, 2, 7, 25, 49, 89}) {
        SCOPED_TRACE(testing::Message() << "paused after frame " << pauseAfter);
        Rig paused;
        paused.scene.Frames(pauseAfter);
        paused.scene.GetEngine().Pause();
        paused.scene.Frames(17);
        paused.scene.GetEngine().Resume();
        // Both runs get 90 unpaused frames: with pauseAfter 25 that is 25 + 65. The 17 paused
        // frames add no sample, so the vectors have equal length.
        paused.scene.Frames(90 - pauseAfter);
        EXPECT_EQ(paused.clock.samples, straight.clock.samples);
    }
}

TEST(EnginePause, PausingTwiceIsOnePauseAndASceneChangeEndsIt) {
    EventLog::Clear();
    TestScene scene;
    Engine& engine = scene.GetEngine();
    scene.Frames(2);
    engine.Pause();
    // The second Pause and the second Resume find the engine already in that state and log
    // nothing, hence one entry of each kind.
    engine.Pause();
    engine.Resume();
    engine.Resume();
    EXPECT_EQ(EventLog::Count("pause"), 1);
    EXPECT_EQ(EventLog::Count("resume"), 1);

    engine.Pause();
    engine.SetScene(std::make_unique<Scene>(2, "next"));
    EXPECT_FALSE(engine.IsPaused()) << "a new scene starts running";
    const double before = engine.Now();
    scene.Frames(1);
    EXPECT_GT(engine.Now(), before);
}
