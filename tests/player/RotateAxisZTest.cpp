#include <cmath>
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "player/MoveAhead.h"
#include "player/RotateAxisZ.h"

namespace {

using MovementTest = LevelTest;

// Counts the physics steps, to tell frames that ran one from frames that did not.
class StepCounter final : public Behaviour {
public:
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

// A rig on the axis at the origin with the character 5 units below it, stepped by hand.
struct Rig {
    Rig() {
        axis = &scene.Add("Axis");
        rig = &scene.Add("Player");
        move = &rig->Attach<MoveAhead>();
        move->speed = 20.0f;
        rotate = &rig->Attach<RotateAxisZ>();
        rotate->rotSpeed = 100.0f;
        rotate->maxSpeed = 50.0f;
        rotate->center = axis;
        rotate->modificadorDeVel = 500.0f;
        character = &scene.Add("Character", rig);
        character->SetLocalPosition({0.0f, -5.0f, 0.0f});
        scene.Frames(1);  // first frames: the base speed is fixed
    }
    // One physics step of the running routine, as the engine reports times inside a step.
    void Step() {
        move->MoveAh();
        rotate->Move();
    }

    TestScene scene;
    SceneObject* axis = nullptr;
    SceneObject* rig = nullptr;
    SceneObject* character = nullptr;
    MoveAhead* move = nullptr;
    RotateAxisZ* rotate = nullptr;
};

}  // namespace

TEST_F(MovementTest, ForwardSpeedIsClampedBeforeEachStep) {
    struct Case {
        float stored;
        float used;
    };
    const Case cases[] = {{10.0f, 20.0f}, {20.0f, 20.0f}, {50.0f, 50.0f}, {500.0f, 120.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored);
        Rig r;
        r.move->speed = c.stored;
        const float z = r.rig->Position().z;
        r.Step();
        EXPECT_FLOAT_EQ(r.move->speed, c.used);
        EXPECT_NEAR(r.rig->Position().z - z, c.used * 0.02f, 1e-4f);
    }
}

TEST_F(MovementTest, BaseSpeedIsTheSceneSpeedAtTheFirstFrame) {
    Rig r;
    EXPECT_FLOAT_EQ(r.move->baseSpeed, 20.0f);
    r.move->speed = 80.0f;
    r.move->ResetSpeed();
    EXPECT_FLOAT_EQ(r.move->speed, 20.0f);
}

TEST_F(MovementTest, LateralSpeedRampsByTheFlagsAndIsClampedBeforeTheTurn) {
    struct Case {
        const char* name;
        float start;
        bool left, right;
        float turned;  // degrees in this step
        float after;
    };
    const Case cases[] = {
        {"no flag keeps its speed", 30.0f, false, false, 0.6f, 30.0f},
        {"no flag at rest", 0.0f, false, false, 0.0f, 0.0f},
        {"right accelerates after the turn", 0.0f, false, true, 0.0f, 2.0f},
        {"left accelerates the other way", 10.0f, true, false, 0.2f, 8.0f},
        {"too fast is clamped first", 400.0f, false, true, 1.0f, 52.0f},
        {"too fast the other way", -400.0f, true, false, -1.0f, -52.0f},
        {"both flags cancel", 20.0f, true, true, 0.4f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        Rig r;
        r.rotate->speed = c.start;
        Detector::izquierdaBool = c.left;
        Detector::derechaBool = c.right;
        r.Step();
        EXPECT_NEAR(
            r.rig->EulerAngles().z > 180.0f ? r.rig->EulerAngles().z - 360.0f : r.rig->EulerAngles().z,
            c.turned, 1e-3f);
        EXPECT_NEAR(r.rotate->speed, c.after, 1e-4f);
    }
}

TEST_F(MovementTest, PositiveTurnCarriesTheCharacterFromTheBottomTowardsPlusX) {
    Rig r;
    r.rotate->speed = 50.0f;
    for (int i = 0; i < 90; ++i)
        r.Step();  // 90 degrees
    EXPECT_NEAR(r.character->Position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(r.character->Position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(r.rig->Position().x, 0.0f, 1e-4f) << "the rig stays on the axis";
}

TEST_F(MovementTest, ForwardIsWorldZWhateverTheRoll) {
    Rig r;
    r.rig->SetEulerAngles({0.0f, 0.0f, 135.0f});
    r.Step();
    EXPECT_NEAR(r.rig->Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(r.rig->Position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(r.rig->Position().z, 0.4f, 1e-5f);
}

TEST_F(MovementTest, TurnAboutAnAxisAwayFromTheRig) {
    Rig r;
    r.axis->SetPosition({0.0f, 5.0f, 100.0f});  // only the axis line matters, not its z
    r.rotate->speed = 50.0f;
    for (int i = 0; i < 180; ++i)
        r.Step();  // half a turn about (0, 5)
    EXPECT_NEAR(r.rig->Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(r.rig->Position().y, 10.0f, 1e-3f);
}

TEST_F(MovementTest, BoostRaisesForwardSpeedWhileSteeringUpToTheCap) {
    constexpr float Boost = 500.0f;  // modificadorDeVel
    struct Case {
        bool boost;
        bool steering;
        float afterStart;  // forward speed after the step inside PlayerStart, from 20
        float perStep;     // added by each physics step after it
    };
    const Case cases[] = {
        // The step inside PlayerStart runs outside a physics step: it reads a 60 fps frame.
        {true, true, 20.0f + Boost / 60.0f, Boost * 0.02f},
        {false, true, 20.0f, 0.0f},
        {true, false, 20.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.boost ? "boost" : "no boost") << (c.steering ? ", steering" : ""));
        ResetStatics();
        GData::canBoost = c.boost;
        LevelScene level;
        level.gm->player = nullptr;  // started here, outside the level's opening
        level.rotate->modificadorDeVel = Boost;
        level.detector->derecha = c.steering;  // a side latched from the start
        StepCounter& counter = level.scene.Add("Steps").Attach<StepCounter>();
        level.scene.Start();
        level.scene.Frames(1);
        level.player->PlayerStart();
        EXPECT_NEAR(level.move->speed, c.afterStart, 1e-3f);

        const int startStep = counter.steps;
        for (int frame = 0; frame < 9; ++frame) {
            level.scene.Frames(1);
            const int steps = counter.steps - startStep;
            SCOPED_TRACE(testing::Message() << steps << " steps after the start");
            // 20 + 500/60 + 10 per step stays below the cap of 120 for these frames.
            EXPECT_NEAR(level.move->speed, c.afterStart + c.perStep * static_cast<float>(steps), 1e-3f);
        }
        EXPECT_GE(counter.steps - startStep, 6) << "frames without a step add nothing";
    }
}

TEST_F(MovementTest, BoostedRunStopsAtOneHundredTwenty) {
    GData::canBoost = true;
    LevelScene level;
    level.detector->derecha = true;  // a side latched from the start
    level.rotate->modificadorDeVel = 50.0f;
    level.scene.Start();
    level.RunToStart();
    level.scene.Run(5.0);
    EXPECT_GT(level.move->speed, 120.0f - 1.0f);
    const float z = level.rig->Position().z;
    level.scene.Run(1.0);
    EXPECT_NEAR(level.rig->Position().z - z, 120.0f, 120.0f * 0.021f) << "one second at the cap";
}
