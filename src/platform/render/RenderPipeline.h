#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Shader.h"

class Camera;
class MeshRenderer;
class Scene;
struct LiveLists;
struct MeshData;

// What the pipeline hands the camera hooks.
struct RenderContext {
    int width = 0;
    int height = 0;
    std::uint64_t frame = 0;
};

// One drawn copy of a mesh.
struct DrawInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    float emission = 0.0f;
    float distance = 0.0f;    // the material's "_Distance"
    float ditherNear = 0.0f;  // the material's "_DitherNear"
    float greyVertices = 0.0f;
    float sortDepth = 0.0f;  // view depth, for transparent ordering
};

// Instances of one mesh that one draw call can take: same mesh, same shader variant.
struct DrawBatch {
    const MeshData* mesh = nullptr;
    bool unlit = false;
    bool dither = false;
    bool transparent = false;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Everything a device needs to draw one camera.
struct CameraFrame {
    Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> batches;  // opaque first, then transparent back to front
    int visible = 0;
    int culled = 0;
};

// Draws what the pipeline culled and batched (the GL renderer; a recorder in tests).
class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;
    virtual void DrawCamera(const CameraFrame& frame) = 0;
};

using CameraHook = void (*)(RenderContext& context, Camera& camera);

// Per frame and camera: begin-camera hooks, culling with the camera's culling matrix,
// batching, the device's draw, end-camera hooks. One per engine, over that engine's live
// cameras and mesh renderers; it also holds the engine's shader keywords.
class RenderPipeline {
public:
    explicit RenderPipeline(const LiveLists& live);

    // A hook registered twice runs twice; each removal takes one registration away.
    void AddBeginCameraHook(CameraHook hook);
    void RemoveBeginCameraHook(CameraHook hook);
    void AddEndCameraHook(CameraHook hook);
    void RemoveEndCameraHook(CameraHook hook);
    [[nodiscard]] int BeginCameraHookCount() const { return static_cast<int>(beginHooks.size()); }
    [[nodiscard]] int EndCameraHookCount() const { return static_cast<int>(endHooks.size()); }

    // Renders every live camera of `scene` in increasing depth.
    void RenderCameras(Scene& scene, RenderContext context, IRenderDevice& device);
    // Culls and batches one camera into `out` (hooks not run); for tests and tools.
    void BuildCameraFrame(Scene& scene, Camera& camera, CameraFrame& out);

    [[nodiscard]] ShaderKeywords& Keywords() { return keywords; }
    [[nodiscard]] const ShaderKeywords& Keywords() const { return keywords; }

private:
    struct Candidate {
        std::uint64_t key = 0;
        std::uint64_t order = 0;
        float depth = 0.0f;
        const MeshRenderer* renderer = nullptr;
    };

    const LiveLists& live;
    ShaderKeywords keywords;
    std::vector<CameraHook> beginHooks;
    std::vector<CameraHook> endHooks;
    // Kept between frames so steady play allocates nothing.
    std::vector<Candidate> candidates;
    std::vector<Camera*> cameras;
    CameraFrame frame;
};
