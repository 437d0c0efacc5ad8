/*
 * Runs two camera behaviours in small scenes and checks where the camera ends up. In the first
 * test the camera follows a pivot that is the child of a moving, rolling rig, and it must keep
 * both its distance and its own angles. In the second, mouse buttons set through the engine's
 * input push the camera along its view.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "player/FollowCamera.h"
#include "player/Test.h"
#include "support/TestScene.h"

TEST(FollowCamera, KeepsItsOffsetFromThePivotAndNeverRolls) {
    TestScene scene;
    SceneObject& rig = scene.Add("Player");
    SceneObject& pivot = scene.Add("PivotCamera", &rig);
    pivot.SetLocalPosition({0.0f, 1.0f, 0.0f});
    SceneObject& cameraObject = scene.Add("Camera");
    cameraObject.SetPosition({0.0f, 3.0f, -8.0f});
    cameraObject.SetEulerAngles({10.0f, 0.0f, 0.0f});
    cameraObject.Attach<FollowCamera>();
    scene.Frames(2);
    EXPECT_EQ(cameraObject.Position(), glm::vec3(0.0f, 3.0f, -8.0f)) << "a pivot standing still";

    rig.SetPosition({0.0f, 0.0f, 40.0f});
    rig.SetEulerAngles({0.0f, 0.0f, 90.0f});  // the pivot swings to (-1, 0)
    scene.Frames(1);
    // The offset is camera less pivot at the start, (0, 3, -8) - (0, 1, 0) = (0, 2, -8). With the
    // pivot now at (-1, 0, 40) the camera belongs at (-1, 2, 32).
    const glm::vec3 at = cameraObject.Position();
    EXPECT_NEAR(at.x, -1.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.0f, 1e-4f);
    EXPECT_NEAR(at.z, 32.0f, 1e-4f);
    EXPECT_NEAR(cameraObject.EulerAngles().x, 10.0f, 1e-3f);
    EXPECT_NEAR(cameraObject.EulerAngles().z, 0.0f, 1e-3f);
}

TEST(FollowCamera, CameraTestMovesAlongItsViewWhileAButtonIsHeld) {
    struct Case {
        bool primary, secondary;
        float z;  // after 3 frames
    };
    // The velocity counts per frame, so 3 frames of 0.5 give 1.5. With both buttons held the
    // primary one wins.
    const Case cases[] = {
        {false, false, 0.0f}, {true, false, 1.5f}, {false, true, -1.5f}, {true, true, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "primary " << c.primary << ", secondary " << c.secondary);
        TestScene scene;
        SceneObject& cameraObject = scene.Add("Camera");
        ::Test& mover = scene.Add("Mover").Attach<::Test>();  // the camera test behaviour, not the test base
        mover.camara = &cameraObject.Attach<Camera>();
        mover.velocity = 0.5f;
        scene.GetEngine().Input().SetMouseButton(MouseButton::Left, c.primary);
        scene.GetEngine().Input().SetMouseButton(MouseButton::Right, c.secondary);
        scene.Frames(3);
        EXPECT_NEAR(cameraObject.Position().z, c.z, 1e-5f);
    }
}
