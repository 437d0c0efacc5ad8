// The CPU cost of drawing a level: scene 1 from the assets (or, while no level is listed, a
// stand-in level of tunnel, hearts and walls) rendered offscreen through SDL's offscreen
// driver with Mesa's software GL. Prints the renderer's CPU time per frame (culling, batching,
// uploads and GL calls), the time including the software rasteriser (glFinish), the draw calls
// and triangles of a frame, and the heap allocations per rendered frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Registrations.h"
#include "platform/backend/sdl/MediaRun.h"
#include "platform/backend/sdl/SdlSession.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/UiLayout.h"
#include "support/AllocationCounter.h"

namespace {
// The session, the framebuffer, the input display size and the pipeline loop all take their size
// from these two, so every stage works on the same picture.
constexpr int Width = 540;
constexpr int Height = 960;

// Fills about 1,200 units of track ahead of a fixed camera, with fixed positions and no random
// numbers, so each run draws the same scene.
std::unique_ptr<Scene> StandInLevel() {
    auto scene = std::make_unique<Scene>(1, "stand-in level");
    SceneObject& camera = scene->CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.Attach<Camera>();
    camera.SetPosition({0.0f, -3.0f, -8.0f});
    camera.SetEulerAngles({8.0f, 0.0f, 0.0f});
    scene->CreateObject("Sun").Attach<Light>();
    for (int i = 0; i < 60; ++i) {
        SceneObject& tube = scene->CreateObject("Tunnel");
        tube.SetPosition({0.0f, 0.0f, static_cast<float>(i) * 20.0f});
        // The z scale equals the 20-unit spacing of the tubes, so the two have to change together.
        tube.SetLocalScale({8.0f, 8.0f, 20.0f});
        tube.Attach<MeshRenderer>().mesh = "tunnel";
    }
    for (int i = 0; i < 300; ++i) {
        SceneObject& heart = scene->CreateObject("Heart");
        // Each heart is 0.7 radians further round a circle of radius 6 and 4 units further on,
        // which makes a spiral of about nine hearts a turn.
        const float a = static_cast<float>(i) * 0.7f;
        heart.SetPosition({std::cos(a) * 6.0f, std::sin(a) * 6.0f, static_cast<float>(i) * 4.0f});
        MeshRenderer& r = heart.Attach<MeshRenderer>();
        r.mesh = "heart";
        r.color = glm::vec4(1.0f, 0.35f, 0.6f, 1.0f);
    }
    for (int i = 0; i < 80; ++i) {
        SceneObject& wall = scene->CreateObject("Wall");
        wall.SetPosition({0.0f, -6.5f, 30.0f + static_cast<float>(i) * 15.0f});
        wall.SetLocalScale({5.0f, 3.0f, 0.5f});
        // No mesh is named here, so the walls draw with whatever the component starts with.
        wall.Attach<MeshRenderer>();
    }
    return scene;
}
}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    // The last argument 0 keeps a driver already set in the environment. This has to run before
    // the session opens, as SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // `make bench` runs from the repository; a bench started elsewhere finds it from its path.
    std::string assets = "assets";
    if (!std::filesystem::exists(assets + "/scenes/index.json")) {
        std::error_code error;
        // The error_code form does not throw. If the link cannot be read the path is empty, and
        // assets becomes "../../../assets" relative to the working directory.
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        // Goes three folders up from the one holding the executable:
        // /repo/build/x/bench/RenderBench gives /repo/assets.
        assets = (exe.parent_path() / "../../../assets").lexically_normal().string();
    }
    AssetRoot::SetRoot(assets);
    // Declared before the renderer, so it is destroyed after it and the renderer's destructor runs
    // while the session still exists.
    SdlSession session;
    MediaOptions options;
    options.width = Width;
    options.height = Height;
    // The renderer's setup needs a current GL context, so the session has to open first; without
    // one the bench stops here with exit code 1.
    if (const Status opened = session.Open(options, true); !opened) {
        std::printf("no offscreen GL context: %s\n", opened.Error().c_str());
        return 1;
    }
    GlRenderer renderer;
    if (const Status ready = renderer.Initialize(GlslTarget::Desktop); !ready) {
        std::printf("renderer: %s\n", ready.Error().c_str());
        return 1;
    }
    if (const Status target = renderer.UseFramebuffer(Width, Height); !target) {
        std::printf("framebuffer: %s\n", target.Error().c_str());
        return 1;
    }

    Engine engine;
    engine.Input().SetDisplaySize(Width, Height);
    TypeRegistry registry;
    // The types are registered before the loader builds a scene from the registry.
    RegisterAllTypes(registry);
    SceneLoader loader(registry, assets);
    engine.SetSceneSource(&loader);
    const char* what = "scene 1";
    if (loader.Has(1)) {
        Result<std::unique_ptr<Scene>> built = loader.Build(1);
        if (!built) {
            std::printf("scene 1: %s\n", built.Error().c_str());
            return 1;
        }
        engine.SetScene(std::move(built.Value()));
    } else {
        what = "a stand-in level (scene 1 is not listed yet)";
        engine.SetScene(StandInLevel());
    }

    constexpr double Dt = 1.0 / 60.0;
    for (int i = 0; i < 90; ++i)
        engine.Frame(Dt);  // the opening fade and the first runs
    // Presents the same engine state 30 times, with no Frame between, to warm the renderer alone.
    for (int i = 0; i < 30; ++i)
        renderer.Present(engine);
    // Waits for the GL work queued by the warm-up, which would otherwise be charged to the first
    // timed frame.
    renderer.Finish();

    constexpr int Frames = 300;
    // Both sums start at the same clock reading, so finished includes submit; the rasteriser's
    // share is the difference.
    double submit = 0.0;
    double finished = 0.0;
    std::uint64_t allocations = 0;
    for (int i = 0; i < Frames; ++i) {
        // The simulation advances before the counter and clock are read, so each Present draws a
        // new state but its game logic is not measured.
        engine.Frame(Dt);
        const std::uint64_t before = AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        renderer.Present(engine);
        const auto submitted = std::chrono::steady_clock::now();
        // Read before Finish, so allocations made while waiting for the rasteriser fall outside
        // this count.
        allocations += AllocationCount() - before;
        renderer.Finish();
        const auto end = std::chrono::steady_clock::now();
        submit += std::chrono::duration<double, std::micro>(submitted - start).count();
        finished += std::chrono::duration<double, std::micro>(end - start).count();
    }
    // The engine's own part of a rendered frame (culling, batching, interface layout) on its
    // own: the allocation counter sees every thread, and the software GL allocates in its own.
    class NullDevice final : public IRenderDevice {
    public:
        // Does nothing, so RenderCameras does its own work while no GL call is made from here.
        void DrawCamera(const CameraFrame&) override {}
    } nullDevice;
    std::vector<UiElement> elements;
    // Reserved before counting starts, and the same vector is passed on every pass. A scene with
    // more than 256 elements could make it grow inside the counted loop and fail the run.
    elements.reserve(256);
    const std::uint64_t pipelineBefore = AllocationCount();
    const auto pipelineStart = std::chrono::steady_clock::now();
    // engine.Frame is not called here, so all 300 passes work on the state left by the last
    // rendered frame.
    for (int i = 0; i < Frames; ++i) {
        engine.Pipeline().RenderCameras(engine.ActiveScene(), RenderContext{Width, Height, 0}, nullDevice);
        UiLayout::Build(engine.ActiveScene(), Width, Height, elements);
    }
    const auto pipelineEnd = std::chrono::steady_clock::now();
    const std::uint64_t pipelineAllocations = AllocationCount() - pipelineBefore;
    const double pipeline = std::chrono::duration<double, std::micro>(pipelineEnd - pipelineStart).count();

    // These come from the renderer, not from the null device's loop, and are printed as they
    // stand, while the times are divided by Frames.
    const RenderStats& stats = renderer.Stats();
    std::printf("rendering %s at %dx%d, offscreen, software GL:\n", what, Width, Height);
    std::printf("  renderer CPU per frame:        %.1f us\n", submit / Frames);
    std::printf("  with rasterising (glFinish):   %.1f us\n", finished / Frames);
    std::printf("  draw calls per frame:          %d\n", stats.drawCalls);
    std::printf("  triangles per frame:           %d\n", stats.triangles);
    std::printf("  visible / culled renderers:    %d / %d\n", stats.visible, stats.culled);
    std::printf("  cull + batch + layout alone:   %.1f us, %.3f allocations per frame\n", pipeline / Frames,
                static_cast<double>(pipelineAllocations) / Frames);
    std::printf("  allocations per rendered frame, all threads (the software GL's too): %.3f\n",
                static_cast<double>(allocations) / Frames);
    // Only the pipeline's allocations decide the result, since the rendered count includes other
    // threads. The setup failures above also return 1, so the printed text tells the cases apart.
    return pipelineAllocations == 0 ? 0 : 1;
}
