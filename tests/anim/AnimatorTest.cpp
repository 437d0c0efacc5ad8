/*
 * Tests the animator's parameters, state changes, motions and restarts by advancing a test scene
 * and reading the result. Most cases build a Character, whose four states cover a start state, two
 * triggers and a bool with a time limit. Parameters are set between frames and take effect when
 * the scene next advances, so a test steps the scene before it reads the current state.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "support/TestScene.h"

namespace {
// The character's look: idle until it runs, a crash that tumbles, a timed celebration.
struct Character {
    TestScene scene;
    SceneObject* model = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> entered;

    Character() {
        SceneObject& rig = scene.Add("Character");
        model = &scene.Add("MC2", &rig);
        model->SetLocalPosition({0.0f, 1.0f, 0.0f});
        animator = &model->Attach<Animator>();
        // Idle has neither trigger nor bool and comes first, so it is the state the animator
        // starts in.
        animator->states = {
            State("Idle", "", "", "idle"),
            State("Run", "Correr", "", "bob"),
            State("Crash", "Chocar", "", "tumble"),
            State("Cheer", "", "Full", "pulse"),
        };
        // Cheer ends after half a second and names its successor, so the tests that run 0.6
        // seconds see it finish.
        animator->states[3].seconds = 0.5f;
        animator->states[3].next = "Idle";
        // Logs each entry in order. The name is copied into the binding, while the list is reached
        // through this, so a Character has to stay where it was built.
        for (AnimatorState& s : animator->states) {
            const std::string name = s.name;
            s.onEnter.push_back({[this, name] { entered.push_back(name); }, name});
        }
    }
    static AnimatorState State(const char* name, const char* trigger, const char* whenBool,
                               const char* motion) {
        AnimatorState s;
        s.name = name;
        s.trigger = trigger;
        s.whenBool = whenBool;
        s.motion = motion;
        return s;
    }
};
}  // namespace

TEST(Animator, ParametersKeepTheirValuesAndTriggersWaitToBeConsumed) {
    TestScene scene;
    Animator& animator = scene.Add("Torpedo").Attach<Animator>();
    EXPECT_FALSE(animator.GetBool("Full")) << "an unknown bool reads false";
    animator.SetBool("Full", true);
    EXPECT_TRUE(animator.GetBool("Full"));
    animator.SetBool("Full", false);
    EXPECT_FALSE(animator.GetBool("Full"));

    // This animator has no states at all, so nothing but the explicit ConsumeTrigger call can
    // clear the trigger. The first call takes it and the second finds nothing.
    animator.SetTrigger("SeComeAlPlayer");
    scene.Frames(2);
    EXPECT_TRUE(animator.IsTriggerSet("SeComeAlPlayer")) << "no state takes it, so it stays set";
    EXPECT_TRUE(animator.ConsumeTrigger("SeComeAlPlayer"));
    EXPECT_FALSE(animator.ConsumeTrigger("SeComeAlPlayer"));
}

TEST(Animator, TriggersAndBoolsMoveBetweenStatesAndRunTheirBindings) {
    Character c;
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Idle");

    c.animator->SetTrigger("Correr");
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Run");
    EXPECT_FALSE(c.animator->IsTriggerSet("Correr")) << "the state consumed it";

    c.animator->SetTrigger("Chocar");
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Crash");

    c.animator->SetBool("Full", true);
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Cheer");
    c.scene.Run(0.6);
    EXPECT_EQ(c.animator->CurrentState(), "Idle") << "a timed state moves on by itself";
    // The starting state runs its binding too, so Idle is listed twice: once at the start and once
    // after Cheer times out.
    EXPECT_EQ(c.entered, (std::vector<std::string>{"Idle", "Run", "Crash", "Cheer", "Idle"}));
}

TEST(Animator, MotionsMoveTheModelAndItsPoseComesBackWhenDeactivated) {
    Character c;
    c.scene.Frames(1);
    c.animator->SetTrigger("Correr");
    bool bobbed = false;
    // The bob rises and falls, so the test remembers whether any of 30 frames passed 1.05 instead
    // of checking only the last. The model rests at 1.0.
    for (int i = 0; i < 30; ++i) {
        c.scene.Frames(1);
        bobbed = bobbed || c.model->LocalPosition().y > 1.05f;
    }
    EXPECT_TRUE(bobbed) << "running bobs the model up";

    c.animator->SetTrigger("Chocar");
    c.scene.Run(1.0);
    EXPECT_GT(std::abs(c.model->LocalEulerAngles().x - 360.0f), 45.0f) << "the crash tips it over";

    c.model->SetActive(false);
    // No frame runs between the deactivation and these checks, so SetActive itself must have put
    // the rest pose back.
    EXPECT_NEAR(c.model->LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(c.model->LocalScale().x, 1.0f, 1e-4f);
    c.model->SetActive(true);
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Idle") << "an activation starts over";
}

// Fly has no motion, so a position set by the game must survive the next frame. Swallow has one,
// which may change the scale but not the place.
TEST(Animator, AStateWithoutMotionLeavesTheTransformToTheGame) {
    TestScene scene;
    SceneObject& torpedo = scene.Add("Torpedo");
    Animator& animator = torpedo.Attach<Animator>();
    AnimatorState fly;
    fly.name = "Fly";
    AnimatorState swallow;
    swallow.name = "Swallow";
    swallow.trigger = "SeComeAlPlayer";
    swallow.motion = "swallow";
    swallow.seconds = 1.0f;
    animator.states = {fly, swallow};
    scene.Frames(1);
    torpedo.SetPosition({0.0f, 0.0f, 50.0f});
    scene.Frames(1);
    EXPECT_FLOAT_EQ(torpedo.Position().z, 50.0f);
    animator.SetTrigger("SeComeAlPlayer");
    // Stops short of the state's 1 second, so the swallow is still running when its scale is read.
    scene.Run(0.9);
    EXPECT_FLOAT_EQ(torpedo.Position().z, 50.0f) << "the swallow scales around where it was hit";
    EXPECT_LT(torpedo.LocalScale().x, 0.5f);
}

TEST(Animator, AFinishedTumbleHoldsItsPoseWithoutMovingAndTakesItBackWhenTheGameMovesTheModel) {
    Character c;
    c.scene.Frames(1);
    c.animator->SetTrigger("Chocar");
    c.scene.Run(1.0);
    const glm::vec3 heldPosition = c.model->LocalPosition();
    const glm::quat heldRotation = c.model->LocalRotation();
    // Comparing the version catches a pose that is written again with equal values, which
    // comparing positions would miss.
    const std::uint64_t version = c.model->TransformVersion();
    c.scene.Frames(10);
    EXPECT_EQ(c.model->TransformVersion(), version) << "a settled pose is not set again";

    c.model->SetLocalPosition({5.0f, 5.0f, 5.0f});
    c.model->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Crash has no time limit, so the state is still active and one frame is enough to overwrite
    // both changes made by the game.
    c.scene.Frames(1);
    EXPECT_EQ(c.model->LocalPosition(), heldPosition) << "the motion owns the transform while it runs";
    EXPECT_EQ(c.model->LocalRotation(), heldRotation);
}

TEST(Animator, ABoolStateComesAgainOnlyAfterItsParameterChangesBack) {
    Character c;
    c.animator->SetBool("Full", true);
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Cheer");
    c.scene.Run(0.6);
    EXPECT_EQ(c.animator->CurrentState(), "Idle");
    // Full has been true since the start, so Cheer must not come back although its condition still
    // holds.
    c.animator->SetBool("Full", true);
    c.scene.Frames(5);
    EXPECT_EQ(c.animator->CurrentState(), "Idle") << "the same value again is no change";
    // The frames after clearing let the animator see the bool as false; setting it again is then a
    // real change.
    c.animator->SetBool("Full", false);
    c.scene.Frames(5);
    c.animator->SetBool("Full", true);
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Cheer");
}

TEST(Animator, ABoolThatStillHoldsIsAChangeAgainAfterAnActivation) {
    Character c;
    c.animator->SetBool("Full", true);
    c.scene.Frames(1);
    c.scene.Run(0.6);
    EXPECT_EQ(c.animator->CurrentState(), "Idle");
    // Full is never cleared here, so only switching the model off and on can make the held value
    // count as new. It also shows that the parameter itself outlives the deactivation.
    c.model->SetActive(false);
    c.model->SetActive(true);
    c.scene.Frames(1);
    EXPECT_EQ(c.animator->CurrentState(), "Cheer") << "the held bool is looked at afresh";
}
