#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameInProcess.h"

namespace {

struct Window {
    int width;
    int height;
};
// From a narrow phone held upright to a wide one held sideways.
constexpr Window Windows[] = {{320, 693},  {360, 800},  {390, 844},  {540, 960},
                              {768, 1024}, {1280, 720}, {2400, 1080}};
constexpr int Angles = 16;
// The least share of the window's width or height between the runner and each edge.
constexpr float Margin = 0.04f;
// The world shader curves the world down with the square of the distance ahead of the camera.
constexpr float BendAmount = 0.0011f;

struct ScreenBox {
    float left = 1.0f, right = -1.0f, bottom = 1.0f, top = -1.0f;  // in clip space, -1 to 1
};

// Where the drawn runner lands on screen: every corner of every mesh's world bounds,
// projected as the camera draws them.
ScreenBox ProjectRunner(const SceneObject& character, const Camera& camera) {
    std::vector<MeshRenderer*> meshes;
    character.GetComponentsInChildren(meshes);
    const glm::mat4 toClip = camera.ProjectionMatrix() * camera.WorldToViewMatrix();
    const float cameraZ = camera.Object().Position().z;
    ScreenBox box;
    for (const MeshRenderer* mesh : meshes) {
        if (mesh->Mesh() == nullptr)
            continue;
        glm::vec3 low, high;
        mesh->WorldBounds(low, high);
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                        (corner & 4) ? high.z : low.z);
            const float ahead = std::max(0.0f, p.z - cameraZ);
            p.y -= BendAmount * ahead * ahead;
            const glm::vec4 clip = toClip * glm::vec4(p, 1.0f);
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            box.left = std::min(box.left, ndc.x);
            box.right = std::max(box.right, ndc.x);
            box.bottom = std::min(box.bottom, ndc.y);
            box.top = std::max(box.top, ndc.y);
        }
    }
    return box;
}

void ExpectRunnerOnScreen(int level) {
    GameInProcess game("camerafit");
    ASSERT_TRUE(game.Load(level).IsOk());
    game.engine.Frame(1.0 / 60.0);
    Scene& scene = game.engine.ActiveScene();
    SceneObject* rig = scene.FindByPath("Player");
    SceneObject* character = scene.FindByPath("Player/Character");
    Camera* camera = Camera::Main();
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(camera, nullptr);
    // Clip space spans 2, so a share of the window is twice that in clip units.
    const float limit = 1.0f - 2.0f * Margin;
    for (int step = 0; step < Angles; ++step) {
        const float angle = 360.0f * static_cast<float>(step) / Angles;
        rig->SetEulerAngles({0.0f, 0.0f, angle});
        for (const Window& window : Windows) {
            SCOPED_TRACE(testing::Message() << "scene " << level << ", " << angle << " degrees round, "
                                            << window.width << "x" << window.height);
            camera->SetAspect(static_cast<float>(window.width) / static_cast<float>(window.height));
            const ScreenBox box = ProjectRunner(*character, *camera);
            ASSERT_LT(box.left, box.right) << "no mesh of the runner was found";
            EXPECT_GE(box.left, -limit);
            EXPECT_LE(box.right, limit);
            EXPECT_GE(box.bottom, -limit);
            EXPECT_LE(box.top, limit);
        }
    }
}

TEST(CameraFit, TheRunnerStaysWhollyOnScreenWithAMarginAtEveryAngleAndWindowShapeInEveryLevel) {
    for (int level = 1; level <= 9; ++level)
        ExpectRunnerOnScreen(level);
}

TEST(CameraFit, TheViewWidensOnlyBelowTheNarrowestShape) {
    struct Case {
        float aspect;
        float drawnFieldOfView;  // degrees
    };
    // 80 degrees high at 0.5 across: 2 atan(tan 40° × 0.5 / aspect).
    const Case cases[] = {{2.0f, 80.0f}, {0.5f, 80.0f}, {0.25f, 118.4f}, {0.4f, 92.7f}};
    for (const Case& c : cases) {
        Camera camera;
        camera.fieldOfView = 80.0f;
        camera.narrowestAspect = 0.5f;
        camera.SetAspect(c.aspect);
        EXPECT_NEAR(camera.DrawnFieldOfView(), c.drawnFieldOfView, 0.05f) << "aspect " << c.aspect;
    }
    Camera unfitted;
    unfitted.fieldOfView = 80.0f;
    unfitted.SetAspect(0.25f);
    EXPECT_EQ(unfitted.DrawnFieldOfView(), 80.0f) << "no fit asked";
}

}  // namespace
