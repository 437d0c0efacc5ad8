#include <gtest/gtest.h>

#include "looks/BendingManager.h"
#include "platform/core/App.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/Shader.h"
#include "support/TestScene.h"

namespace {
// Records which objects each camera would draw, and the camera's culling matrix while drawing.
class RecordingDevice : public IRenderDevice {
public:
    std::vector<glm::vec3> drawnPositions;
    bool overrideWhileDrawing = false;

    void DrawCamera(const CameraFrame& frame) override {
        overrideWhileDrawing = frame.camera->HasCullingOverride();
        for (const DrawInstance& instance : frame.instances)
            drawnPositions.emplace_back(instance.model[3]);
    }
    [[nodiscard]] bool Drew(glm::vec3 p) const {
        for (const glm::vec3& d : drawnPositions) {
            if (glm::length(d - p) < 1e-3f)
                return true;
        }
        return false;
    }
};

struct PlayingFlag {
    explicit PlayingFlag(bool playing) { App::SetPlaying(playing); }
    ~PlayingFlag() { App::SetPlaying(true); }
};

// A level camera with a short far plane, looking down +Z from the origin.
struct BendingScene {
    TestScene scene;
    Camera* camera = nullptr;
    SceneObject* manager = nullptr;

    explicit BendingScene(bool withManager = true) {
        SceneObject& cameraObject = scene.Add("Main Camera");
        camera = &cameraObject.Attach<Camera>();
        camera->farClip = 100.0f;
        if (withManager) {
            manager = &scene.Add("Bending");
            manager->Attach<BendingManager>();
        }
    }
    MeshRenderer& Box(const char* name, glm::vec3 position) {
        SceneObject& object = scene.Add(name);
        object.SetPosition(position);
        return object.Attach<MeshRenderer>();
    }
};
}  // namespace

TEST(BendingManager, KeywordFollowsWhetherTheApplicationIsPlaying) {
    struct Case {
        const char* name;
        bool playing;
        bool enabledBefore;
        bool expected;
    };
    const Case cases[] = {
        {"in play", true, false, true},
        {"in play, already on", true, true, true},
        {"outside play, left on by an earlier scene", false, true, false},
        {"outside play", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayingFlag playing(c.playing);
        BendingScene level;
        // Keywords belong to the engine and outlive its scenes.
        if (c.enabledBefore) {
            Shader::EnableKeyword(BendingManager::BENDING_FEATURE);
        } else {
            Shader::DisableKeyword(BendingManager::BENDING_FEATURE);
        }
        level.scene.Start();
        EXPECT_EQ(Shader::IsKeywordEnabled("ENABLE_BENDING"), c.expected);
    }
}

TEST(BendingManager, CullingBoxKeepsFarAheadAndDropsFarToTheSide) {
    BendingScene level;
    level.Box("Ahead", {0.0f, 0.0f, 300.0f});
    level.Box("Side", {130.0f, 0.0f, 20.0f});
    level.Box("Near", {0.0f, 0.0f, 20.0f});
    level.Box("Behind", {0.0f, 0.0f, -20.0f});
    level.scene.Frames(1);
    ASSERT_EQ(level.scene.GetEngine().Pipeline().BeginCameraHookCount(), 1);

    RecordingDevice device;
    level.scene.GetEngine().Pipeline().RenderCameras(level.scene.GetScene(), {1280, 720, 0}, device);
    EXPECT_TRUE(device.Drew({0.0f, 0.0f, 300.0f})) << "past the camera's own far plane, inside the box";
    EXPECT_FALSE(device.Drew({130.0f, 0.0f, 20.0f})) << "beyond 99 units to the side";
    EXPECT_TRUE(device.Drew({0.0f, 0.0f, 20.0f}));
    EXPECT_FALSE(device.Drew({0.0f, 0.0f, -20.0f}));
    EXPECT_TRUE(device.overrideWhileDrawing);
    EXPECT_FALSE(level.camera->HasCullingOverride()) << "the camera's own culling is back after rendering";
}

TEST(BendingManager, WithoutTheHooksTheCameraCullsWithItsOwnFrustum) {
    BendingScene level;
    level.Box("Ahead", {0.0f, 0.0f, 300.0f});
    level.Box("Near", {0.0f, 0.0f, 20.0f});
    level.scene.Frames(1);
    level.manager->SetActive(false);
    EXPECT_EQ(level.scene.GetEngine().Pipeline().BeginCameraHookCount(), 0);
    EXPECT_EQ(level.scene.GetEngine().Pipeline().EndCameraHookCount(), 0);

    RecordingDevice device;
    level.scene.GetEngine().Pipeline().RenderCameras(level.scene.GetScene(), {1280, 720, 0}, device);
    EXPECT_FALSE(device.Drew({0.0f, 0.0f, 300.0f}));
    EXPECT_TRUE(device.Drew({0.0f, 0.0f, 20.0f}));
    EXPECT_FALSE(device.overrideWhileDrawing);
}

TEST(BendingManager, EachEnabledManagerRegistersOnePairAndTakesItAway) {
    {
        BendingScene level;
        level.scene.Add("Second Bending").Attach<BendingManager>();
        level.scene.Frames(1);
        EXPECT_EQ(level.scene.GetEngine().Pipeline().BeginCameraHookCount(), 2);
        EXPECT_EQ(level.scene.GetEngine().Pipeline().EndCameraHookCount(), 2);

        RecordingDevice device;
        level.scene.GetEngine().Pipeline().RenderCameras(level.scene.GetScene(), {1280, 720, 0}, device);
        EXPECT_FALSE(level.camera->HasCullingOverride());
        level.manager->SetActive(false);
        EXPECT_EQ(level.scene.GetEngine().Pipeline().BeginCameraHookCount(), 1);
        level.scene.GetEngine().SetScene(std::make_unique<Scene>());
        EXPECT_EQ(level.scene.GetEngine().Pipeline().BeginCameraHookCount(), 0)
            << "a torn-down scene leaves no hook behind";
        EXPECT_EQ(level.scene.GetEngine().Pipeline().EndCameraHookCount(), 0);
    }
}

TEST(BendingManager, BeginHookSetsTheOrthographicBoxTimesTheView) {
    BendingScene level(false);
    SceneObject& cameraObject = level.camera->Object();
    cameraObject.SetPosition({3.0f, 4.0f, 50.0f});
    cameraObject.SetEulerAngles({10.0f, 20.0f, 0.0f});
    level.scene.Frames(1);
    RenderContext context;
    BendingManager::OnBeginCameraRendering(context, *level.camera);
    ASSERT_TRUE(level.camera->HasCullingOverride());
    // A point 300 ahead along the camera's view lands inside the box; 130 to its right does not.
    const glm::vec3 ahead = cameraObject.Position() + cameraObject.Forward() * 300.0f;
    const glm::vec3 side =
        cameraObject.Position() + cameraObject.Right() * 130.0f + cameraObject.Forward() * 5.0f;
    const glm::vec4 a = level.camera->CullingMatrix() * glm::vec4(ahead, 1.0f);
    const glm::vec4 s = level.camera->CullingMatrix() * glm::vec4(side, 1.0f);
    EXPECT_LE(std::abs(a.x), a.w);
    EXPECT_LE(std::abs(a.z), a.w);
    EXPECT_GT(std::abs(s.x), s.w);
    BendingManager::OnEndCameraRendering(context, *level.camera);
    EXPECT_FALSE(level.camera->HasCullingOverride());
    const glm::mat4 own = level.camera->ProjectionMatrix() * level.camera->WorldToViewMatrix();
    const glm::mat4 now = level.camera->CullingMatrix();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(now[i][j], own[i][j]);
    }
}
