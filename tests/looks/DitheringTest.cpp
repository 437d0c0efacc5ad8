#include <gtest/gtest.h>

#include "looks/Dithering.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestScene.h"

namespace {

// The camera the walls fade by: found by its tag, as the game finds it.
SceneObject& AddMainCamera(TestScene& scene) {
    SceneObject& camera = scene.Add("Main Camera");
    camera.SetTag("MainCamera");
    camera.Attach<Camera>();
    return camera;
}

}  // namespace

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
        SceneObject& cameraObject = AddMainCamera(scene);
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
    SceneObject& cameraObject = AddMainCamera(scene);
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
        SceneObject& main = AddMainCamera(scene);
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

// One wall works the pass for all: whichever walls go or come back, every live wall follows
// the camera each frame, and one that is gone keeps what it last had.
TEST(Dithering, EveryLiveWallFollowsTheCameraWhicheverWallsGoOrReturn) {
    struct Case {
        const char* name;
        int wall;  // which of the four walls goes
        bool destroy;
    };
    const Case cases[] = {
        {"the first deactivated", 0, false},
        {"the first destroyed", 0, true},
        {"a middle one deactivated", 2, false},
        {"the last destroyed", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        SceneObject& cameraObject = AddMainCamera(scene);
        MeshRenderer* renderers[4] = {};
        SceneObject* walls[4] = {};
        for (int i = 0; i < 4; ++i) {
            walls[i] = &scene.Add("Wall");
            walls[i]->SetPosition({0.0f, 0.0f, 10.0f * static_cast<float>(i + 1)});
            renderers[i] = &walls[i]->Attach<MeshRenderer>();
            walls[i]->Attach<Dithering>();
        }
        scene.Frames(1);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(renderers[i]->GetMaterial().GetFloat("_Distance"),
                            10.0f * static_cast<float>(i + 1));
        if (c.destroy) {
            renderers[c.wall] = nullptr;
            SceneObject::Destroy(*walls[c.wall]);
        } else {
            walls[c.wall]->SetActive(false);
        }
        cameraObject.SetPosition({0.0f, 0.0f, 5.0f});
        scene.Frames(2);
        for (int i = 0; i < 4; ++i) {
            if (renderers[i] == nullptr)
                continue;
            const float expected =
                i == c.wall ? 10.0f * static_cast<float>(i + 1) : 10.0f * static_cast<float>(i + 1) - 5.0f;
            EXPECT_FLOAT_EQ(renderers[i]->GetMaterial().GetFloat("_Distance"), expected) << "wall " << i;
        }
        if (c.destroy)
            continue;
        walls[c.wall]->SetActive(true);
        cameraObject.SetPosition({0.0f, 0.0f, 7.0f});
        scene.Frames(1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(renderers[i]->GetMaterial().GetFloat("_Distance"),
                            10.0f * static_cast<float>(i + 1) - 7.0f)
                << "back: wall " << i;
        }
    }
}

// Walls of a template copied in while the level runs join the same pass.
TEST(Dithering, WallsAddedWhileTheSceneRunsJoinThePass) {
    TestScene scene;
    SceneObject& cameraObject = AddMainCamera(scene);
    SceneObject& first = scene.Add("First");
    first.SetPosition({0.0f, 0.0f, 20.0f});
    MeshRenderer& firstRenderer = first.Attach<MeshRenderer>();
    first.Attach<Dithering>();
    scene.Frames(1);
    SceneObject& late = scene.Add("Late");
    late.SetPosition({0.0f, 0.0f, 30.0f});
    MeshRenderer& lateRenderer = late.Attach<MeshRenderer>();
    late.Attach<Dithering>();
    scene.Awaken(late);
    scene.Frames(1);
    cameraObject.SetPosition({0.0f, 0.0f, 4.0f});
    scene.Frames(1);
    EXPECT_FLOAT_EQ(firstRenderer.GetMaterial().GetFloat("_Distance"), 16.0f);
    EXPECT_FLOAT_EQ(lateRenderer.GetMaterial().GetFloat("_Distance"), 26.0f);
}
