/*
 * Turns one scene's live cameras and mesh renderers into sorted, batched frames and hands each to
 * the device. RenderCameras picks and orders the cameras, then for each one runs the begin hooks,
 * has BuildCameraFrame fill the shared frame, draws it and runs the end hooks. BuildCameraFrame
 * culls into the candidate list, sorts it, then folds neighbours that share mesh and variant into
 * batches. The scratch vectors and the frame are members reused by every camera, so a frame's
 * contents last only until the next one is built.
 */
#include "platform/render/RenderPipeline.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/LiveList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

namespace {
// Erases the first match only and keeps the others in order; a hook that is not registered changes
// nothing.
void RemoveOne(std::vector<CameraHook>& hooks, CameraHook hook) {
    const auto found = std::find(hooks.begin(), hooks.end(), hook);
    if (found != hooks.end())
        hooks.erase(found);
}

// Opaque batches first (by mesh and variant), transparent ones after, far to near.
std::uint64_t BatchKey(const MeshRenderer& renderer) {
    // Needs a renderer with a mesh. Bits 0 and 1 hold the variant, the mesh id starts at bit 8 and
    // bit 40 marks transparency: an opaque, unlit mesh 3 gives 3 * 256 + 1 = 769. A non-negative
    // int id shifted by 8 stays below bit 40.
    const Material& m = renderer.GetMaterial();
    const std::uint64_t variant = (m.unlit ? 1u : 0u) | (m.dither ? 2u : 0u);
    const std::uint64_t mesh = static_cast<std::uint64_t>(renderer.Mesh()->id);
    return (m.IsTransparent() ? (1ull << 40) : 0ull) | (mesh << 8) | variant;
}

}  // namespace

// Keeps a reference, so the lists must outlive the pipeline.
RenderPipeline::RenderPipeline(const LiveLists& lists) : live(lists) {}

void RenderPipeline::AddBeginCameraHook(CameraHook hook) {
    beginHooks.push_back(hook);
}
void RenderPipeline::RemoveBeginCameraHook(CameraHook hook) {
    RemoveOne(beginHooks, hook);
}
void RenderPipeline::AddEndCameraHook(CameraHook hook) {
    endHooks.push_back(hook);
}
void RenderPipeline::RemoveEndCameraHook(CameraHook hook) {
    RemoveOne(endHooks, hook);
}

// The context is a copy passed to hooks by reference: what one hook writes reaches the later hooks
// and cameras, but not the caller.
void RenderPipeline::RenderCameras(Scene& scene, RenderContext context, IRenderDevice& device) {
    cameras.clear();
    for (Camera* camera : live.cameras.All()) {
        if (camera->IsLive() && &camera->Object().OwnerScene() == &scene)
            cameras.push_back(camera);
    }
    // Insertion sort: stable, in place and allocation-free for the few cameras there are.
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
    }
    // A zero height, as a minimised window may report, would divide by zero.
    const float aspect = context.height > 0
                             ? static_cast<float>(context.width) / static_cast<float>(context.height)
                             : 16.0f / 9.0f;
    for (Camera* camera : cameras) {
        camera->SetAspect(aspect);
        // Hooks may add or remove hooks; walk by index over the count at the start.
        const std::size_t beginCount = beginHooks.size();
        // The second test guards against a hook that shrank the list while it ran.
        for (std::size_t i = 0; i < beginCount && i < beginHooks.size(); ++i)
            beginHooks[i](context, *camera);
        BuildCameraFrame(scene, *camera, frame);
        device.DrawCamera(frame);
        const std::size_t endCount = endHooks.size();
        for (std::size_t i = 0; i < endCount && i < endHooks.size(); ++i)
            endHooks[i](context, *camera);
    }
}

void RenderPipeline::BuildCameraFrame(Scene& scene, Camera& camera, CameraFrame& out) {
    out.camera = &camera;
    out.view = camera.WorldToViewMatrix();
    out.projection = camera.ProjectionMatrix();
    out.position = glm::vec3(InterpolatedPose::DrawMatrix(camera.Object())[3]);
    out.instances.clear();
    out.batches.clear();
    out.visible = 0;
    out.culled = 0;

    const Frustum frustum(camera.CullingMatrix());
    candidates.clear();
    for (const MeshRenderer* renderer : live.meshRenderers.All()) {
        // The mesh test must come before BatchKey, which reads the mesh's id. Renderers skipped
        // here do not count as culled.
        if (!renderer->IsLive() || renderer->Mesh() == nullptr || &renderer->Object().OwnerScene() != &scene)
            continue;
        glm::vec3 min;
        glm::vec3 max;
        renderer->WorldBounds(min, max);
        if (!frustum.Intersects(min, max)) {
            ++out.culled;
            continue;
        }
        const glm::vec3 centre = (min + max) * 0.5f;
        // View space looks down negative z, so a centre at z = -7 gets depth 7, and larger means
        // farther.
        const float depth = -(out.view * glm::vec4(centre, 1.0f)).z;
        candidates.push_back({BatchKey(*renderer), renderer->Object().CreationOrder(), depth, renderer});
    }
    out.visible = static_cast<int>(candidates.size());
    // A total order (creation order breaks ties) keeps every run's draw order the same
    // without the temporary buffer a stable sort allocates.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        const bool aTransparent = (a.key >> 40) != 0;
        const bool bTransparent = (b.key >> 40) != 0;
        if (aTransparent != bTransparent)
            return !aTransparent;
        // Transparent surfaces blend over what is behind them, so distance outranks the batch key
        // here.
        if (aTransparent && a.depth != b.depth)
            return a.depth > b.depth;
        if (!aTransparent && a.key != b.key)
            return a.key < b.key;
        return a.order < b.order;
    });

    for (const Candidate& c : candidates) {
        const MeshRenderer& renderer = *c.renderer;
        const Material& m = renderer.GetMaterial();
        DrawInstance instance;
        instance.model = InterpolatedPose::DrawMatrix(renderer.Object());
        instance.color = m.color;
        instance.emission = m.emission;
        instance.greyVertices = m.greyVertices;
        instance.distance = m.GetFloat("_Distance", 1000.0f);
        instance.ditherNear = m.GetFloat("_DitherNear", 0.0f);
        instance.sortDepth = c.depth;
        const bool transparent = m.IsTransparent();
        DrawBatch* last = out.batches.empty() ? nullptr : &out.batches.back();
        // Only the last batch is compared, which preserves the sorted order: transparent meshes A,
        // B, A become three batches.
        if (last == nullptr || last->mesh != renderer.Mesh() || last->unlit != m.unlit ||
            last->dither != m.dither || last->transparent != transparent) {
            out.batches.push_back({renderer.Mesh(), m.unlit, m.dither, transparent,
                                   static_cast<std::uint32_t>(out.instances.size()), 0});
            // The push may have moved the vector's storage, so the pointer is taken again.
            last = &out.batches.back();
        }
        out.instances.push_back(instance);
        ++last->count;
    }
}
