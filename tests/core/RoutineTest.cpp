/*
 * Checks when routines start, wait, resume and stop, with behaviours that note each step they
 * reach. A routine runs up to its first co_await inside StartRoutine; after that, frames or
 * physics steps resume it. Tests start the scene, start routines, advance a known number of frames
 * and compare the notes or counters. Handles are used to stop a routine or ask whether it runs,
 * and must stay harmless once their routine has ended.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "support/TestScene.h"

namespace {

// A behaviour whose routines note what they do, with the frame number and game time.
class Script final : public Behaviour {
public:
    std::vector<std::string> notes;
    bool flag = false;
    int predicateCalls = 0;
    // Set by the test from the result of StartRoutine, so StopsItself can name itself.
    RoutineHandle handle;

    void Note(const std::string& what) { notes.push_back(what); }

    Routine StepsThenSeconds(double seconds) {
        Note("first step");
        co_await Seconds(seconds);
        Note("after seconds at frame " + std::to_string(Engine::Current().FrameCount()));
    }

    Routine WaitsForFlag() {
        Note("waiting");
        co_await Until([this] {
            // Counting the calls shows when the condition is tested, not just its outcome.
            ++predicateCalls;
            return flag;
        });
        Note("flag seen");
    }

    Routine CountsPhysicsSteps(int steps) {
        for (int i = 0; i < steps; ++i) {
            co_await NextPhysicsStep();
            // Inside a physics step Time::Frame reads as the step's length; to_string prints six
            // decimals, so 0.02 becomes 0.020000.
            Note("step frame " + std::to_string(Engine::Current().FrameCount()) + " dt " +
                 std::to_string(Time::Frame()));
        }
    }

    Routine StopsItself() {
        co_await NextFrame();  // the handle is known once the start call has returned
        Note("before stop");
        // Stopping a running routine does not cut it off at this line: it goes on to the next
        // co_await and is not resumed from there.
        StopRoutine(handle);
        Note("rest of the step still runs");
        co_await NextFrame();
        Note("never");
    }

    Routine StopsAll() {
        Note("stop all");
        // Includes the routine that makes the call, so the note after the wait below is not
        // reached.
        StopAllRoutines();
        co_await NextFrame();
        Note("never");
    }

    Routine EveryFrame() {
        for (;;) {
            Note("tick");
            co_await NextFrame();
        }
    }
};

}  // namespace

TEST(Routines, StartRunsTheFirstStepInsideTheCall) {
    TestScene scene;
    Script& s = scene.Add("S").Attach<Script>();
    scene.Start();
    s.StartRoutine(s.StepsThenSeconds(1.0));
    EXPECT_EQ(s.notes, (std::vector<std::string>{"first step"}));
}

TEST(Routines, SecondsResumeOnTheFirstFrameAtOrAfterTheDelay) {
    struct Case {
        double seconds;
        std::uint64_t frame;  // frames of 1/60 s counted from 1 after starting at frame 0
    };
    // The resuming frame is the first k with k/60 at or past the delay. 0.02 lies between 1/60
    // (0.0167) and 2/60 (0.0333), so it takes frame 2. A delay of 0.0 still suspends and waits for
    // frame 1.
    const Case cases[] = {{1.0, 60}, {0.5, 30}, {0.0, 1}, {0.01, 1}, {0.02, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Seconds(" << c.seconds << ")");
        TestScene scene;
        Script& s = scene.Add("S").Attach<Script>();
        scene.Start();
        s.StartRoutine(s.StepsThenSeconds(c.seconds));
        scene.Frames(70);
        ASSERT_EQ(s.notes.size(), 2u);
        EXPECT_EQ(s.notes[1], "after seconds at frame " + std::to_string(c.frame));
    }
}

TEST(Routines, UntilIsFirstTestedAtTheNextPassNeverInsideStart) {
    TestScene scene;
    Script& s = scene.Add("S").Attach<Script>();
    scene.Start();
    // The condition already holds before the start, so a test made inside StartRoutine would
    // finish the routine at once.
    s.flag = true;
    s.StartRoutine(s.WaitsForFlag());
    EXPECT_EQ(s.predicateCalls, 0);
    EXPECT_EQ(s.notes, (std::vector<std::string>{"waiting"}));
    scene.Frames(1);
    EXPECT_EQ(s.predicateCalls, 1);
    EXPECT_EQ(s.notes.back(), "flag seen");
}

TEST(Routines, UntilWaitsWhileFalse) {
    TestScene scene;
    Script& s = scene.Add("S").Attach<Script>();
    scene.Start();
    s.StartRoutine(s.WaitsForFlag());
    scene.Frames(5);
    EXPECT_EQ(s.notes.back(), "waiting");
    s.flag = true;
    scene.Frames(1);
    EXPECT_EQ(s.notes.back(), "flag seen");
}

TEST(Routines, SeveralPhysicsStepsInOneFrameEachResumeOnceWithStepTime) {
    EngineSettings settings;
    settings.physicsStep = 0.02f;
    TestScene scene(settings);
    Script& s = scene.Add("S").Attach<Script>();
    scene.Start();
    s.StartRoutine(s.CountsPhysicsSteps(3));
    // 0.05 s holds two steps of 0.02 s and leaves 0.01 s over. The next frame's 0.01 s fills that
    // up to a third step.
    scene.Frames(1, 0.05);  // two whole steps fit
    ASSERT_EQ(s.notes.size(), 2u);
    EXPECT_EQ(s.notes[0], "step frame 1 dt 0.020000");
    EXPECT_EQ(s.notes[1], "step frame 1 dt 0.020000");
    scene.Frames(1, 0.01);  // with the half step left over, one more fits
    ASSERT_EQ(s.notes.size(), 3u);
    EXPECT_EQ(Time::Frame(), 0.01f) << "outside physics steps the frame time reads as the frame's";
}

TEST(Routines, FrameWaitStartedDuringAFrameResumesInALaterFrameOnlyOnce) {
    TestScene scene;
    Script& s = scene.Add("S").Attach<Script>();
    scene.Start();
    s.StartRoutine(s.EveryFrame());
    EXPECT_EQ(s.notes.size(), 1u);
    scene.Frames(3);
    // One tick inside StartRoutine and one for each of the three frames. A wait that resumed in
    // the pass that began it would give more.
    EXPECT_EQ(s.notes.size(), 4u) << "one tick per frame, never two";
}

TEST(Routines, SelfStopFinishesTheStepAndNeverResumes) {
    TestScene scene;
    Script& s = scene.Add("S").Attach<Script>();
    scene.Start();
    // The first part of the routine runs before this assignment, which is why StopsItself waits a
    // frame before it uses the handle.
    s.handle = s.StartRoutine(s.StopsItself());
    scene.Frames(3);
    EXPECT_EQ(s.notes, (std::vector<std::string>{"before stop", "rest of the step still runs"}));
    EXPECT_FALSE(s.IsRunning(s.handle));
    s.StopRoutine(s.handle);  // stale: harmless
}

TEST(Routines, StopAllFromInsideStopsEveryRoutineOfTheBehaviour) {
    TestScene scene;
    Script& s = scene.Add("S").Attach<Script>();
    Script& other = scene.Add("Other").Attach<Script>();
    scene.Start();
    s.StartRoutine(s.EveryFrame());
    other.StartRoutine(other.EveryFrame());
    s.StartRoutine(s.StopsAll());
    scene.Frames(2);
    // The tick comes from the start of EveryFrame. StopsAll then runs inside its own start call,
    // before any frame, so no second tick follows.
    EXPECT_EQ(s.notes, (std::vector<std::string>{"tick", "stop all"}));
    // One tick at the start and two from the frames.
    EXPECT_EQ(other.notes.size(), 3u) << "another behaviour's routines go on";
}

TEST(Routines, DeactivationStopsAndReactivationDoesNotRestart) {
    TestScene scene;
    SceneObject& object = scene.Add("S");
    Script& s = object.Attach<Script>();
    scene.Start();
    const RoutineHandle h = s.StartRoutine(s.EveryFrame());
    scene.Frames(2);
    object.SetActive(false);
    EXPECT_FALSE(s.IsRunning(h));
    object.SetActive(true);
    scene.Frames(3);
    // One tick at the start and two before the deactivation; the three frames after the
    // reactivation add none.
    EXPECT_EQ(s.notes.size(), 3u);
}

TEST(Routines, InactiveBehaviourStartsNothing) {
    TestScene scene;
    SceneObject& object = scene.Add("S");
    Script& s = object.Attach<Script>();
    scene.Start();
    object.SetActive(false);
    const RoutineHandle h = s.StartRoutine(s.EveryFrame());
    // The routine is refused as a whole: the handle stays unset and not even the part before the
    // first co_await runs.
    EXPECT_FALSE(h.IsSet());
    EXPECT_TRUE(s.notes.empty());
}

TEST(Routines, DestroyingAnObjectFreesItsSuspendedRoutines) {
    TestScene scene;
    SceneObject& object = scene.Add("S");
    Script& s = object.Attach<Script>();
    scene.Start();
    for (int i = 0; i < 10; ++i)
        s.StartRoutine(s.EveryFrame());
    s.StartRoutine(s.WaitsForFlag());
    s.StartRoutine(s.StepsThenSeconds(5.0));
    // Ten frame waits, one condition and one delay, each suspended in a different kind of wait or
    // a copy of one.
    EXPECT_EQ(scene.GetEngine().Routines().LiveCount(), 12u);
    SceneObject::Destroy(object);
    scene.Frames(2);
    // The engine is asked here, because s refers to a behaviour that is gone by now.
    EXPECT_EQ(scene.GetEngine().Routines().LiveCount(), 0u);
}

TEST(Routines, StaleHandleNeverStopsANewerRoutineInTheSameSlot) {
    TestScene scene;
    Script& s = scene.Add("S").Attach<Script>();
    scene.Start();
    const RoutineHandle old = s.StartRoutine(s.StepsThenSeconds(0.0));
    scene.Frames(2);  // finished and collected
    const RoutineHandle fresh = s.StartRoutine(s.EveryFrame());
    // The old handle's routine has ended and its slot may have been given to the new one. The stop
    // must therefore miss even when the slot matches.
    s.StopRoutine(old);
    EXPECT_TRUE(s.IsRunning(fresh));
}

namespace {

// A trigger that counts contacts and, on each, starts a routine that follows physics steps.
class ContactWatcher final : public Behaviour {
public:
    int contacts = 0;
    std::vector<std::string> seen;  // per physics-step resumption: contacts counted by then
    std::vector<int> movesPerStep;
    int movesThisStep = 0;

    void OnTriggerContact(Collider&) override {
        ++contacts;
        // Runs up to the first NextPhysicsStep inside the contact call, so its first move can come
        // no earlier than the following step.
        StartRoutine(MovesEachStep());
    }
    void OnPhysicsStep() override {
        // Records the moves made since the previous step's hook, then starts counting again; moves
        // therefore show up one entry later than the step that made them.
        movesPerStep.push_back(movesThisStep);
        movesThisStep = 0;
    }
    Routine WatchSteps(int steps) {
        for (int i = 0; i < steps; ++i) {
            co_await NextPhysicsStep();
            seen.push_back(std::to_string(contacts));
        }
    }

private:
    Routine MovesEachStep() {
        for (int i = 0; i < 3; ++i) {
            co_await NextPhysicsStep();
            ++movesThisStep;
        }
    }
};

}  // namespace

TEST(Routines, PhysicsStepWaitsResumeAfterThatStepsContacts) {
    TestScene scene;
    SceneObject& gate = scene.Add("Gate");
    gate.Attach<BoxCollider>().isTrigger = true;
    ContactWatcher& watcher = gate.Attach<ContactWatcher>();
    SceneObject& runner = scene.Add("Runner");
    runner.SetPosition(glm::vec3(0, 0, 10));
    runner.Attach<Body>();
    runner.Attach<SphereCollider>();
    // A frame of no length gets the scene going without running a physics step.
    scene.Frames(1, 0.0);
    watcher.StartRoutine(watcher.WatchSteps(2));
    runner.SetPosition(glm::vec3(0, 0, 0));  // overlaps from the next step on
    scene.Frames(1, 0.05);                   // two physics steps
    // The runner touches the gate in the first step. The second entry is still 1, as staying in
    // contact is not counted again.
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"1", "1"}))
        << "the first resumption already sees the contact of its own step";
}

TEST(Routines, ARoutineStartedInsideAContactMovesOncePerStep) {
    TestScene scene;
    SceneObject& gate = scene.Add("Gate");
    gate.Attach<BoxCollider>().isTrigger = true;
    ContactWatcher& watcher = gate.Attach<ContactWatcher>();
    SceneObject& runner = scene.Add("Runner");
    runner.Attach<Body>();
    runner.Attach<SphereCollider>();
    scene.Frames(1, 0.0);
    scene.Frames(1, 0.1);  // five steps: contact in the first, then one move in each later step
    ASSERT_EQ(watcher.contacts, 1);
    // The hook runs before the waits resume. Step 1 writes 0 and the contact starts the routine;
    // step 2 writes 0, then makes the first move. Steps 3, 4 and 5 write the moves of steps 2, 3
    // and 4. A routine resumed in the step of its own contact would put a 1 in the second entry.
    EXPECT_EQ(watcher.movesPerStep, (std::vector<int>{0, 0, 1, 1, 1}));
}
