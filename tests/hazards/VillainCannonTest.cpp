#include <gtest/gtest.h>

#include "hazards/HazardRig.h"
#include "hazards/SpawnTorpedos.h"
#include "hazards/Torpedo.h"
#include "hazards/VillainCannon.h"

namespace {

// Physics steps and frames of 1/32 s add up exactly, so the waits fall on known frames.
constexpr double Tick = 1.0 / 32.0;

// Makes a physics step as long as a frame, so a wait in seconds converts to an exact number of
// moves.
EngineSettings ExactSteps() {
    EngineSettings settings;
    settings.physicsStep = static_cast<float>(Tick);
    return settings;
}

struct CannonRig {
    TestScene scene;
    double frameSeconds;
    SceneObject* cannon = nullptr;
    SceneObject* eje = nullptr;
    VillainCannon* behaviour = nullptr;
    StepFirer* firer = nullptr;
    StepCounter* counter = nullptr;
    std::vector<SceneObject*> shots;
    // Scene time of the last Fire call. Setting firer->pending directly does not change it.
    double firedAt = 0.0;

    explicit CannonRig(EngineSettings settings = ExactSteps(), double frame = Tick)
        : scene(settings), frameSeconds(frame) {
        cannon = &scene.Add("Cannon");
        cannon->SetPosition(glm::vec3(0.0f, 3.0f, 10.0f));
        cannon->SetActive(false);  // hidden until it fires
        eje = &scene.Add("Axis");
        SceneObject& trigger = scene.Add("CannonTrigger");
        trigger.SetTag("Cañon");
        behaviour = &trigger.Attach<VillainCannon>();
        behaviour->cannon = cannon;
        behaviour->eje = eje;
        behaviour->theTag = "Missile";
        firer = &trigger.Attach<StepFirer>();
        firer->launcher = behaviour;
        counter = &trigger.Attach<StepCounter>();
        TorpedoPooler& pool = AddManualPool(scene);
        // Ten shots are enough for the largest count in one test, the eight of two overlapping
        // firings.
        shots = AddRecorders(scene, "Shot", 10);
        AddRing(pool, "Missile", shots);
    }

    // Fires in the next physics step, as the trigger contact would.
    void Fire() {
        firer->pending = 1;
        for (int frame = 0; frame < 3 && firer->pending > 0; ++frame)
            scene.Frames(1, frameSeconds);
        // On failure ASSERT leaves this function only: firedAt keeps its old value and the calling
        // test carries on.
        ASSERT_EQ(firer->pending, 0) << "a step runs within three frames";
        firedAt = scene.Now();
    }

    // The argument is a time since firing, not a duration: RunUntil(2.0) followed by RunUntil(4.0)
    // runs two more seconds. Adding 0.5 rounds to the nearest frame, so a floating-point error
    // cannot drop one. The time should lie ahead of the current one.
    void RunUntil(double secondsAfterFiring) {
        const int frames =
            static_cast<int>((firedAt + secondsAfterFiring - scene.Now()) / frameSeconds + 0.5);
        scene.Frames(frames, frameSeconds);
    }

    // Since the last firing.
    [[nodiscard]] std::vector<double> ShotTimes() const {
        std::vector<double> times;
        for (SceneObject* shot : shots) {
            for (double t : shot->GetComponent<SpawnRecorder>()->spawnTimes) {
                if (t >= firedAt)
                    times.push_back(t - firedAt);
            }
        }
        std::sort(times.begin(), times.end());
        return times;
    }

    // Where the cannon is after `moves` physics steps of backing away and circling.
    [[nodiscard]] static glm::vec3 MovedPlace(glm::vec3 from, int moves, float step = 1.0f / 32.0f) {
        const glm::vec3 backed = from - glm::vec3(0.0f, 0.0f, 5.0f * static_cast<float>(moves) * step);
        return AngleAxis(60.0f * static_cast<float>(moves) * step, glm::vec3(0, 0, 1)) * backed;
    }
};

TEST(VillainCannon, DefaultSequenceMovesFiresFourShotsAndPutsTheCannonBack) {
    CannonRig rig;
    rig.Fire();
    EXPECT_TRUE(rig.cannon->IsActive());
    EXPECT_TRUE(rig.behaviour->isActive);
    EXPECT_TRUE(rig.behaviour->hasActivated);
    EXPECT_EQ(rig.behaviour->originalPos, glm::vec3(0.0f, 3.0f, 10.0f));
    EXPECT_TRUE(Near(rig.cannon->Position(), CannonRig::MovedPlace(glm::vec3(0, 3, 10), 1)))
        << "moves inside the firing";

    rig.RunUntil(2.0);
    // Two seconds are 64 steps, and the move made in the firing itself is the 65th.
    EXPECT_TRUE(Near(rig.cannon->Position(), CannonRig::MovedPlace(glm::vec3(0, 3, 10), 65)));
    rig.RunUntil(4.0 - Tick);
    EXPECT_TRUE(rig.cannon->IsActive());
    EXPECT_TRUE(Near(rig.cannon->Position(), CannonRig::MovedPlace(glm::vec3(0, 3, 10), 128), 2e-3f))
        << "about 20 units back and 240 degrees round";
    rig.RunUntil(4.0);
    EXPECT_FALSE(rig.cannon->IsActive());
    EXPECT_FALSE(rig.behaviour->isActive);
    EXPECT_TRUE(Near(rig.cannon->Position(), glm::vec3(0.0f, 3.0f, 10.0f)));
    EXPECT_TRUE(Near(rig.cannon->Forward(), glm::vec3(0, 0, 1)));
    EXPECT_TRUE(Near(rig.cannon->Up(), glm::vec3(0, 1, 0)));

    // Exact comparison works because these times are whole multiples of 1/32 s, which a double
    // holds without rounding.
    const std::vector<double> expected{1.0, 1.5, 2.0, 2.5};
    EXPECT_EQ(rig.ShotTimes(), expected);
    // The first shot leaves at 1 s, after 32 steps and the move made on firing: 33 moves.
    EXPECT_TRUE(Near(rig.shots[0]->GetComponent<SpawnRecorder>()->spawnPositions[0],
                     CannonRig::MovedPlace(glm::vec3(0, 3, 10), 33), 2e-3f))
        << "a shot leaves from where the cannon is";
}

TEST(VillainCannon, NoShotsMovesForTwoSecondsThenEnds) {
    CannonRig rig;
    // The sequence ends at 2 s without shots and at 4 s with the default four, which fits half a
    // second per shot on top of two fixed seconds.
    rig.behaviour->shotsFired = 0;
    rig.Fire();
    rig.RunUntil(2.0 - Tick);
    EXPECT_TRUE(rig.cannon->IsActive());
    rig.RunUntil(2.0);
    EXPECT_FALSE(rig.cannon->IsActive());
    EXPECT_TRUE(rig.ShotTimes().empty());
}

TEST(VillainCannon, EndCanonDuringTheSequenceSnapsBackAndFiresNoMore) {
    CannonRig rig;
    rig.Fire();
    // Falls between the second shot at 1.5 s and the third at 2.0 s, so exactly two have left.
    rig.RunUntil(1.75);
    rig.behaviour->EndCanon();
    EXPECT_FALSE(rig.cannon->IsActive());
    EXPECT_TRUE(Near(rig.cannon->Position(), glm::vec3(0.0f, 3.0f, 10.0f)));
    rig.RunUntil(5.0);
    EXPECT_EQ(rig.ShotTimes(), (std::vector<double>{1.0, 1.5}));
    EXPECT_TRUE(Near(rig.cannon->Position(), glm::vec3(0.0f, 3.0f, 10.0f))) << "no longer moved";

    // Firing again moves firedAt forward, so the two earlier shots drop out of ShotTimes. The
    // recorded place is the same as before because EndCanon had put the cannon back.
    rig.Fire();  // after a respawn the whole sequence plays again from the recorded place
    EXPECT_EQ(rig.behaviour->originalPos, glm::vec3(0.0f, 3.0f, 10.0f));
    rig.RunUntil(4.0);
    EXPECT_EQ(rig.ShotTimes(), (std::vector<double>{1.0, 1.5, 2.0, 2.5}));
    EXPECT_FALSE(rig.cannon->IsActive());
}

TEST(VillainCannon, EndCanonOnACannonThatNeverFiredChangesNothing) {
    CannonRig rig;
    // Shown and moved on purpose: hiding the cannon or putting it back without a firing would show
    // up in the checks.
    rig.cannon->SetActive(true);
    rig.cannon->SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    rig.behaviour->EndCanon();
    rig.scene.Frames(4, Tick);
    EXPECT_TRUE(rig.cannon->IsActive());
    EXPECT_EQ(rig.cannon->Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(rig.behaviour->hasActivated);
    EXPECT_FALSE(rig.behaviour->isActive);
}

TEST(VillainCannon, ASecondFiringDuringTheSequenceRunsBesideItAndReturnsToTheLastPlace) {
    CannonRig rig;
    rig.Fire();
    rig.RunUntil(1.25);
    const glm::vec3 movedPlace = rig.cannon->Position();
    // Set directly instead of through Fire, so that firedAt keeps the first firing as time zero.
    rig.firer->pending = 1;
    rig.scene.Frames(1, Tick);
    EXPECT_TRUE(Near(rig.behaviour->originalPos, movedPlace, 2e-3f)) << "the moved place is recorded";
    rig.RunUntil(4.0 - Tick);
    EXPECT_TRUE(rig.cannon->IsActive());
    rig.RunUntil(4.0);  // the first firing routine ends both pairs
    EXPECT_FALSE(rig.cannon->IsActive());
    EXPECT_TRUE(Near(rig.cannon->Position(), rig.behaviour->originalPos));
    // The second firing comes at 1.28125 s, so its shots leave at 2.28125, 2.78125, 3.28125 and
    // 3.78125 s. All four fall before the end at 4 s, which makes eight shots in total.
    const double second = 1.25 + Tick;
    const std::vector<double> expected{1.0, 1.5,          2.0,          second + 1.0,
                                       2.5, second + 1.5, second + 2.0, second + 2.5};
    const std::vector<double> times = rig.ShotTimes();
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-9) << "shot " << i;
    // Alone, the second sequence would last until about 5.28 s. Running past that shows that
    // nothing of it is left to fire.
    rig.RunUntil(6.0);
    EXPECT_EQ(rig.ShotTimes().size(), expected.size());
}

TEST(VillainCannon, DisablingStopsTheSequenceWhereItIs) {
    CannonRig rig;
    rig.Fire();
    rig.RunUntil(1.25);
    // The behaviour sits on the trigger object, not on the cannon. Switching that object off stops
    // the routines without putting anything back, so the cannon stays visible where it was at 1.25
    // s, unlike after EndCanon.
    rig.behaviour->Object().SetActive(false);
    const glm::vec3 stoppedAt = rig.cannon->Position();
    rig.RunUntil(5.0);
    EXPECT_EQ(rig.cannon->Position(), stoppedAt);
    EXPECT_TRUE(rig.cannon->IsActive()) << "only the routines stop";
    EXPECT_EQ(rig.ShotTimes().size(), 1u);
}

TEST(VillainCannon, AtSixtyFramesASecondItMovesPerStepAndFiresOnTheEngineClock) {
    constexpr double Frame = 1.0 / 60.0;
    constexpr float Step = 0.02f;  // the default physics step
    CannonRig rig(EngineSettings{}, Frame);
    rig.Fire();
    const int firedAtStep = rig.counter->steps;  // the firing step made the first move
    while (rig.scene.Now() < rig.firedAt + 4.0 - 2.0 * Frame) {
        rig.scene.Frames(1, Frame);
        // Moves follow physics steps and not frames: 60 frames of 1/60 s run about 50 steps of
        // 0.02 s. The added 1 is the move made on firing, which the counter's base already
        // includes.
        const int moves = 1 + rig.counter->steps - firedAtStep;
        SCOPED_TRACE(testing::Message()
                     << (rig.scene.Now() - rig.firedAt) << " s after firing, " << moves << " moves");
        ASSERT_TRUE(rig.cannon->IsActive());
        EXPECT_TRUE(
            Near(rig.cannon->Position(), CannonRig::MovedPlace(glm::vec3(0, 3, 10), moves, Step), 2e-3f));
    }
    // The end need not fall on a frame at exactly 4 s, so the loop stops two frames before it and
    // this check waits until two frames after.
    rig.RunUntil(4.0 + 2.0 * Frame);
    EXPECT_FALSE(rig.cannon->IsActive());
    EXPECT_TRUE(Near(rig.cannon->Position(), glm::vec3(0.0f, 3.0f, 10.0f)));

    // Each wait ends at the first frame at or after its time.
    const double expected[] = {1.0, 1.5, 2.0, 2.5};
    const std::vector<double> times = rig.ShotTimes();
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        // A shot may be up to one frame late but not early; 1e-9 absorbs rounding in the summed
        // frame times.
        EXPECT_GE(times[i], expected[i] - 1e-9) << "shot " << i;
        EXPECT_LT(times[i], expected[i] + Frame + 1e-9) << "shot " << i;
    }
}

// One pooled torpedo that a volley and the cannon share, as level 7's ring is: whoever fired it
// last is what the death screen names, while the torpedo keeps its own tag.
TEST(VillainCannon, ItsShotsAreNamedAfterItUntilAnotherLauncherFiresTheSameCopy) {
    TestScene scene(ExactSteps());
    SceneObject& cannon = scene.Add("Cannon");
    cannon.SetActive(false);
    SceneObject& trigger = scene.Add("CannonTrigger");
    trigger.SetTag("Cañon");
    VillainCannon& villain = trigger.Attach<VillainCannon>();
    villain.cannon = &cannon;
    villain.theTag = "Torpedo1";
    villain.shotsFired = 1;
    SpawnTorpedos& volley = scene.Add("Volley").Attach<SpawnTorpedos>();
    volley.theTag = "Torpedo1";
    volley.spawnPoints = {&scene.Add("LaunchPoint")};
    TorpedoPooler& pool = AddManualPool(scene);
    SceneObject& shot = scene.Add("Shot");
    shot.SetTag("Torpedo");
    const Torpedo& torpedo = shot.Attach<Torpedo>();
    scene.Awaken(shot);
    AddRing(pool, "Torpedo1", {&shot});

    EXPECT_EQ(torpedo.FiredBy(), "") << "never fired";
    volley.OnTriggerShooter();
    EXPECT_EQ(torpedo.FiredBy(), "") << "a volley's torpedo is named by its own tag";
    villain.OnTriggerShooter();
    scene.Run(1.0 + 2.0 * Tick, Tick);  // the cannon's first shot comes after a second
    ASSERT_TRUE(shot.IsActive());
    EXPECT_EQ(torpedo.FiredBy(), "Cañon");
    EXPECT_EQ(shot.Tag(), "Torpedo") << "the pool and the level controller still find it by its tag";
    volley.OnTriggerShooter();
    EXPECT_EQ(torpedo.FiredBy(), "") << "handed out again, by a launcher that names no shot";
}

}  // namespace
