// Level 1 played to the finish by its steering script, headless: prints the simulated
// seconds per real second of the whole run, the CPU time per frame, and the heap
// allocations per frame outside the frames with a game event (a pick-up, a checkpoint, the
// finish may record an event or start a routine, a crossed checkpoint is destroyed later);
// steady running must allocate nothing.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Registrations.h"
#include "app/Script.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "support/AllocationCounter.h"
#include "support/BenchGame.h"

int main() {
    BenchGame game("heartrun-level1-bench");
    const std::filesystem::path& source = game.source;
    SceneLoader& loader = game.loader;
    Result<Script> script = ReadScriptFile((source / "tests/scenario/level1_finish.script").string());
    if (!script.IsOk()) {
        std::fprintf(stderr, "%s\n", script.Error().c_str());
        return 2;
    }
    Engine engine;
    Result<std::unique_ptr<Scene>> scene = loader.Build(1);
    if (!scene.IsOk()) {
        std::fprintf(stderr, "%s\n", scene.Error().c_str());
        return 2;
    }
    engine.SetScene(std::move(*scene));
    ScriptPlayer player(*script, engine);

    constexpr double Dt = 1.0 / 60.0;
    constexpr int WarmFrames = 180;  // the opening, the tutorial trigger's save, pools warm
    constexpr int Frames = 80 * 60;
    std::uint64_t quietAllocations = 0;
    int quietFrames = 0;
    double quietMicroseconds = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames && !player.QuitAsked(); ++i) {
        player.BeforeFrame(engine.Now() + Dt);
        const std::size_t eventsBefore = EventLog::All().size();
        const std::size_t objectsBefore = engine.ActiveScene().Objects().size();
        const std::uint64_t allocationsBefore = AllocationCount();
        const auto frameStart = std::chrono::steady_clock::now();
        engine.Frame(Dt);
        const auto frameEnd = std::chrono::steady_clock::now();
        // A crossed checkpoint is destroyed after its sound: a frame of its own, not steady play.
        const bool quiet =
            EventLog::All().size() == eventsBefore && engine.ActiveScene().Objects().size() == objectsBefore;
        if (i >= WarmFrames && quiet) {
            quietAllocations += AllocationCount() - allocationsBefore;
            quietMicroseconds += std::chrono::duration<double, std::micro>(frameEnd - frameStart).count();
            ++quietFrames;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("level 1 played to the finish by its script (%.1f s of game time):\n", engine.Now());
    std::printf("  game seconds per real second:    %.0f\n", engine.Now() / seconds);
    std::printf("  time per frame without events:   %.1f us\n", quietMicroseconds / quietFrames);
    std::printf("  allocations per frame, no event: %.3f (%llu in %d frames)\n",
                static_cast<double>(quietAllocations) / quietFrames,
                static_cast<unsigned long long>(quietAllocations), quietFrames);
    std::printf("  finish events:                   %d, hearts %d\n", EventLog::Count("finish"),
                EventLog::Count("heart"));
    return quietAllocations == 0 && EventLog::Count("finish") == 1 ? 0 : 1;
}
