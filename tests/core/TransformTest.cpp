#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "support/TestScene.h"

namespace {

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
    ExpectNear(child.Position(), glm::vec3(4, 0, 10));
    child.SetPosition(glm::vec3(0, 4, 10));
    ExpectNear(child.LocalPosition(), glm::vec3(4, 0, 0));
}

TEST(Transform, RotateAroundAWorldLineMovesAndTurns) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetPosition(glm::vec3(0, -4, 7));
    o.RotateAround(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), 90.0f);
    ExpectNear(o.Position(), glm::vec3(4, 0, 7));
    ExpectNear(o.EulerAngles(), glm::vec3(0, 0, 90), 1e-3f);
}

TEST(Transform, TranslateInOwnAxesFollowsTheRotation) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetEulerAngles(glm::vec3(0, 90, 0));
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
    ExpectNear(MoveTowards(glm::vec3(0, 0, 9), glm::vec3(0, 0, 10), 3.0f), glm::vec3(0, 0, 10));
    EXPECT_EQ(MoveTowards(5.0f, 6.0f, 3.0f), 6.0f);
    EXPECT_EQ(MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);
}

TEST(Transform, RotateAboutOwnAxisUsesTheObjectsAxes) {
    TestScene scene;
    SceneObject& o = scene.Add("O");
    o.SetEulerAngles(glm::vec3(0, 90, 0));  // own Z now points along world X
    o.RotateAboutOwnAxis(glm::vec3(0, 0, 1), 90.0f);
    ExpectNear(o.Forward(), glm::vec3(1, 0, 0));
    ExpectNear(o.Up(), glm::vec3(0, 0, 1), 1e-4f);
}
