#include <gtest/gtest.h>

#include "looks/Dithering.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestScene.h"

TEST(Dithering, WritesTheDistanceAlongZToTheMainCamera) {
    struct Case {
        const char* name;
        float cameraZ;
        float objectZ;
        float expected;
    };
    const Case cases[] = {
        {"at the camera's Z", 10.0f, 10.0f, 0.0f},
        {"5 ahead", 10.0f, 15.0f, 5.0f},
        {"5 behind", 10.0f, 5.0f, 5.0f},
        {"sideways offsets do not count", -2.0f, 40.0f, 42.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        SceneObject& cameraObject = scene.Add("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.Attach<Camera>();
        cameraObject.SetPosition({0.0f, 3.0f, c.cameraZ});
        SceneObject& wall = scene.Add("Wall");
        wall.SetPosition({7.0f, -4.0f, c.objectZ});
        MeshRenderer& renderer = wall.Attach<MeshRenderer>();
        renderer.dither = true;
        wall.Attach<Dithering>();
        scene.Frames(1);
        EXPECT_FLOAT_EQ(renderer.GetMaterial().GetFloat("_Distance", -1.0f), c.expected);
    }
}

TEST(Dithering, FollowsTheCameraEveryFrameAndTouchesOnlyItsOwnMaterial) {
    TestScene scene;
    SceneObject& cameraObject = scene.Add("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.Attach<Camera>();
    SceneObject& near = scene.Add("Near");
    near.SetPosition({0.0f, 0.0f, 8.0f});
    MeshRenderer& nearRenderer = near.Attach<MeshRenderer>();
    near.Attach<Dithering>();
    SceneObject& other = scene.Add("Other");
    other.SetPosition({0.0f, 0.0f, 8.0f});
    MeshRenderer& otherRenderer = other.Attach<MeshRenderer>();
    scene.Frames(1);
    EXPECT_FLOAT_EQ(nearRenderer.GetMaterial().GetFloat("_Distance"), 8.0f);
    cameraObject.SetPosition({0.0f, 0.0f, 20.0f});
    scene.Frames(1);
    EXPECT_FLOAT_EQ(nearRenderer.GetMaterial().GetFloat("_Distance"), 12.0f)
        << "12 past the object, never negative";
    EXPECT_FALSE(otherRenderer.GetMaterial().HasFloat("_Distance"));
}

TEST(Dithering, WithoutARendererLogsOnceAndDoesNothing) {
    TestScene scene;
    scene.Add("Main Camera").Attach<Camera>();
    scene.Add("Bare").Attach<Dithering>();
    scene.Frames(3);
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
}

// The main camera is looked up once and kept; when it stops being live the next one is
// found, never a camera that is gone.
TEST(Dithering, MovesOnToTheNextCameraWhenTheMainOneGoes) {
    struct Case {
        const char* name;
        void (*end)(SceneObject& camera);
    };
    const Case cases[] = {
        {"deactivated", [](SceneObject& camera) { camera.SetActive(false); }},
        {"destroyed", [](SceneObject& camera) { SceneObject::Destroy(camera); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        SceneObject& main = scene.Add("Main Camera");
        main.SetTag("MainCamera");
        main.Attach<Camera>();
        main.SetPosition({0.0f, 0.0f, 2.0f});
        SceneObject& spare = scene.Add("Spare Camera");
        spare.Attach<Camera>();
        spare.SetPosition({0.0f, 0.0f, 30.0f});
        SceneObject& wall = scene.Add("Wall");
        wall.SetPosition({0.0f, 0.0f, 10.0f});
        MeshRenderer& renderer = wall.Attach<MeshRenderer>();
        wall.Attach<Dithering>();
        scene.Frames(1);
        EXPECT_FLOAT_EQ(renderer.GetMaterial().GetFloat("_Distance"), 8.0f);
        c.end(main);
        scene.Frames(2);
        EXPECT_FLOAT_EQ(renderer.GetMaterial().GetFloat("_Distance"), 20.0f) << "measured from the spare";
    }
}
