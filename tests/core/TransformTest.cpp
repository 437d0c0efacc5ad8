#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Math.h"
#include "support/TestScene.h"

namespace {

// Checks each axis on its own, so a failure shows which one is off. The reported line is inside
// this helper, which is why the looping callers add a trace.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(Transform, PositiveTurnAboutZCarriesRightToUp) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetEulerAngles(glm::vec3(0, 0, 90));
    ExpectNear(o.Right(), glm::vec3(0, 1, 0));
    ExpectNear(o.Forward(), glm::vec3(0, 0, 1));
}

TEST(Transform, EulerAnglesReadBackInRange) {
    struct Case {
        glm::vec3 set;
        glm::vec3 read;
    };
    // Angles read back between 0 and 360: -90 returns as 270, 370 as 10 and -30 as 330.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},    {{10, 20, 30}, {10, 20, 30}},     {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 370}, {0, 0, 10}}, {{-30, 45, -60}, {330, 45, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set.x << "," << c.set.y << "," << c.set.z);
        TestScene scene;
        SceneObject& o = scene.Add("O");
        o.SetEulerAngles(c.set);
        ExpectNear(o.EulerAngles(), c.read, 1e-3f);
    }
}

TEST(Transform, ChildFollowsParentInWorldSpace) {
    TestScene scene;
    SceneObject& parent = scene.Add("P");
    SceneObject& child = scene.Add("C", &parent);
    child.SetLocalPosition(glm::vec3(0, -4, 0));
    parent.SetPosition(glm::vec3(0, 0, 10));
    parent.SetEulerAngles(glm::vec3(0, 0, 90));
    // The parent's quarter turn carries the local offset (0, -4, 0) to (4, 0, 0), and its position
    // then adds 10 along Z.
    ExpectNear(child.Position(), glm::vec3(4, 0, 10));
    // The setter has to undo the parent: taking off its position leaves (0, 4, 0), and turning
    // that back by 90 degrees gives the local (4, 0, 0).
    child.SetPosition(glm::vec3(0, 4, 10));
    ExpectNear(child.LocalPosition(), glm::vec3(4, 0, 0));
}

TEST(Transform, RotateAroundAWorldLineMovesAndTurns) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetPosition(glm::vec3(0, -4, 7));
    // The axis is a line through the given point, so the height along it stays at 7 while the
    // object circles from (0, -4) to (4, 0). The object itself turns by the same angle.
    o.RotateAround(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), 90.0f);
    ExpectNear(o.Position(), glm::vec3(4, 0, 7));
    ExpectNear(o.EulerAngles(), glm::vec3(0, 0, 90), 1e-3f);
}

TEST(Transform, TranslateInOwnAxesFollowsTheRotation) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetEulerAngles(glm::vec3(0, 90, 0));
    // After the 90 degree turn about Y the object's own Z is world X, so the same vector moves it
    // along X here and along Z in the world-space call below.
    o.Translate(glm::vec3(0, 0, 2), Space::Self);
    ExpectNear(o.Position(), glm::vec3(2, 0, 0));
    o.Translate(glm::vec3(0, 0, 2), Space::World);
    ExpectNear(o.Position(), glm::vec3(2, 0, 2));
}

TEST(Transform, LookAtPointsForwardAtTheTargetWithTheGivenUp) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetPosition(glm::vec3(1, 1, 1));
    o.LookAt(glm::vec3(1, 1, 11), glm::vec3(0, 1, 0));
    ExpectNear(o.Forward(), glm::vec3(0, 0, 1));
    ExpectNear(o.Up(), glm::vec3(0, 1, 0));
    o.LookAt(glm::vec3(6, 1, 1));
    ExpectNear(o.Forward(), glm::vec3(1, 0, 0));
}

TEST(Transform, MoveTowardsNeverPassesThePoint) {
    ExpectNear(MoveTowards(glm::vec3(0), glm::vec3(0, 0, 10), 3.0f), glm::vec3(0, 0, 3));
    // Only 1 unit is left and the step is 3, so the result is the target itself and not (0, 0,
    // 12).
    ExpectNear(MoveTowards(glm::vec3(0, 0, 9), glm::vec3(0, 0, 10), 3.0f), glm::vec3(0, 0, 10));
    EXPECT_EQ(MoveTowards(5.0f, 6.0f, 3.0f), 6.0f);
    // The step is a size without a sign: moving from 5 down towards 0 by 2 gives 3.
    EXPECT_EQ(MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);
}

TEST(Transform, RotateAboutOwnAxisUsesTheObjectsAxes) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetEulerAngles(glm::vec3(0, 90, 0));  // own Z now points along world X
    o.RotateAboutOwnAxis(glm::vec3(0, 0, 1), 90.0f);
    // Forward is the axis of this turn and stays put, while up swings from world Y to world Z.
    ExpectNear(o.Forward(), glm::vec3(1, 0, 0));
    ExpectNear(o.Up(), glm::vec3(0, 0, 1), 1e-4f);
}

TEST(Transform, RememberedEulerConversionsFollowEveryWayTheRotationChanges) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetLocalEulerAngles({10, 20, 30});
    ExpectNear(o.LocalEulerAngles(), {10, 20, 30}, 1e-3f);
    // Changes the rotation without going through the Euler setter. Angles remembered from the call
    // above would still read 10, 20, 30.
    o.SetLocalRotation(QuatFromEuler({0, 0, 45}));
    ExpectNear(o.LocalEulerAngles(), {0, 0, 45}, 1e-3f);
    o.SetLocalEulerAngles({10, 20, 30});  // the same angles again, after another rotation
    ExpectNear(o.LocalEulerAngles(), {10, 20, 30}, 1e-3f);
    o.RotateAboutOwnAxis({0, 1, 0}, 90.0f);
    // The margin is wide because the check is only that the old 20 degrees are not returned after
    // a quarter turn.
    EXPECT_GT(std::abs(o.LocalEulerAngles().y - 20.0f), 45.0f) << "a turn changes what is read back";
}

TEST(Transform, SettingALocalTransformAtOnceMatchesTheThreeSettersAndMarksAMoveOnlyWhenSomethingChanges) {
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
    };
    // Negative zero compares equal to zero although its bits differ, and -90 and 370 lie outside
    // the range in which angles read back. Both must give the same rotation through either route.
    const Case cases[] = {
        {"everything", {1, 2, 3}, {10, 20, 30}, {2, 2, 2}},
        {"a negative zero angle", {0, 0, 1}, {-0.0f, 0, -0.0f}, {1, 1, 1}},
        {"a large turn", {0, 1, 0}, {-90, 370, 5}, {0.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        SceneObject& parent = scene.Add("Parent");
        // Both objects hang under the same parent, so their world matrices can be compared
        // directly.
        SceneObject& threeSetters = scene.Add("Three", &parent);
        SceneObject& atOnce = scene.Add("AtOnce", &parent);
        SceneObject& child = scene.Add("Child", &atOnce);
        threeSetters.SetLocalPosition(c.position);
        threeSetters.SetLocalEulerAngles(c.euler);
        threeSetters.SetLocalScale(c.scale);
        // Taken before the change, because the child itself is never set and its version can rise
        // only through its parent.
        const std::uint64_t childBefore = child.TransformVersion();
        atOnce.SetLocalTransform(c.position, c.euler, c.scale);
        // Exact equality is intended here: both routes must store the same values, not merely
        // close ones.
        EXPECT_EQ(atOnce.LocalPosition(), threeSetters.LocalPosition());
        EXPECT_EQ(atOnce.LocalRotation(), threeSetters.LocalRotation());
        EXPECT_EQ(atOnce.LocalScale(), threeSetters.LocalScale());
        EXPECT_EQ(atOnce.WorldMatrix(), threeSetters.WorldMatrix());
        EXPECT_GT(child.TransformVersion(), childBefore) << "the subtree hears of the move";

        const std::uint64_t version = atOnce.TransformVersion();
        atOnce.SetLocalTransform(c.position, c.euler, c.scale);
        EXPECT_EQ(atOnce.TransformVersion(), version) << "the same transform again is no move";
        // Only the scale differs from the last call, which must be enough to count as a move.
        atOnce.SetLocalTransform(c.position, c.euler, c.scale * 2.0f);
        EXPECT_GT(atOnce.TransformVersion(), version);
    }
}

TEST(Transform, SettingAPoseAtOnceMatchesRotationThenPositionAndMarksOneMove) {
    struct Case {
        const char* name;
        bool parented;
        glm::vec3 position;
        glm::quat rotation;
    };
    const glm::quat turn = glm::angleAxis(glm::radians(50.0f), glm::normalize(glm::vec3(0.2f, 0.3f, 1.0f)));
    const Case cases[] = {
        {"at the root", false, {1, 2, 3}, turn},
        {"under a moved, turned, scaled parent", true, {-4, 0.5f, 9}, turn},
        {"an unnormalised rotation", true, {0, 0, 1}, turn * 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        SceneObject& parent = scene.Add("Parent");
        parent.SetLocalTransform({3, -1, 2}, {10, 80, -30}, {2, 1, 0.5f});
        SceneObject* under = c.parented ? &parent : nullptr;
        SceneObject& twoSetters = scene.Add("Two", under);
        SceneObject& atOnce = scene.Add("AtOnce", under);
        SceneObject& child = scene.Add("Child", &atOnce);
        twoSetters.SetRotation(c.rotation);
        twoSetters.SetPosition(c.position);
        const std::uint64_t version = atOnce.TransformVersion();
        const std::uint64_t childVersion = child.TransformVersion();
        atOnce.SetPose(c.position, c.rotation);
        EXPECT_EQ(atOnce.LocalPosition(), twoSetters.LocalPosition());
        EXPECT_EQ(atOnce.LocalRotation(), twoSetters.LocalRotation());
        EXPECT_EQ(atOnce.WorldMatrix(), twoSetters.WorldMatrix());
        EXPECT_EQ(atOnce.TransformVersion(), version + 1) << "one move, not two";
        EXPECT_EQ(child.TransformVersion(), childVersion + 1) << "the subtree hears of it once";
        ExpectNear(atOnce.Position(), c.position);
    }
}
