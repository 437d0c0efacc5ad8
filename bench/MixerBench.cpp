// The mixer's share of a frame while levels 4, 5 and 7 are played by their solved lines (the
// music ducked under every warning, the limiter at work on the loudest moments): prints the
// CPU time of following the scene and rendering one frame's samples (mean, p99, and the part
// of real time all of it takes), and the heap allocations of those frames after a short
// warm-up. A frame in which a sound source first joins the mix (a hazard switched on for the
// first time) loads its clip: such frames are counted apart and shown, not held to zero.
// Exits 1 when any other frame after the warm-up allocates, or the mix costs more than a
// tenth of real time on this machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/audio/Mixer.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "support/AllocationCounter.h"
#include "support/BenchGame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double Dt = 1.0 / 60.0;
constexpr int WarmFrames = 120;
constexpr int MaxFrames = 200 * 60;

// Follows the scene and renders each frame's samples as the device backends do, timing it.
class TimedMix final : public IFrameOutput {
public:
    Mixer mixer;
    std::vector<float> block = std::vector<float>(Mixer::Rate);
    std::vector<double> micros;
    std::uint64_t allocations = 0;
    int frames = 0;
    int allocatingFrames = 0;
    int loadingFrames = 0;
    std::uint64_t loadingAllocations = 0;
    std::size_t rendered = 0;

    void Present(Engine& engine) override {
        const auto due = static_cast<std::size_t>(engine.RunSeconds() * Mixer::Rate);
        const std::size_t count = std::min(block.size(), due > rendered ? due - rendered : 0);
        const std::uint64_t before = AllocationCount();
        const std::size_t clips = mixer.Clips().Loaded();
        const Clock::time_point start = Clock::now();
        mixer.Follow(engine);
        mixer.Render(std::span<float>(block.data(), count));
        const Clock::time_point end = Clock::now();
        rendered += count;
        if (++frames <= WarmFrames)
            return;
        const std::uint64_t made = AllocationCount() - before;
        if (mixer.Clips().Loaded() != clips) {
            ++loadingFrames;
            loadingAllocations += made;
        } else {
            allocations += made;
            allocatingFrames += made > 0 ? 1 : 0;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
};

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    BenchGame game("heartrun-mixer-bench");
    int failures = 0;
    for (const int level : {4, 5, 7}) {
        const std::string file =
            (game.source / "tests/scenario" / ("level" + std::to_string(level) + "_solved.script")).string();
        Result<Script> script = ReadScriptFile(file);
        if (!script.IsOk()) {
            std::fprintf(stderr, "%s\n", script.Error().c_str());
            return 1;
        }
        App::ClearQuitRequest();
        EventLog::Clear();
        Engine engine;
        engine.SetSceneSource(&game.loader);
        if (const Status loaded = engine.LoadSceneNow(level); !loaded) {
            std::fprintf(stderr, "%s\n", loaded.Error().c_str());
            return 1;
        }
        auto mix = std::make_unique<TimedMix>();
        mix->micros.reserve(MaxFrames);
        engine.AddOutput(*mix);
        ScriptPlayer player(*script, engine);
        // Up to the finish: the change back to the menu loads that scene's clips.
        for (int i = 0; i < MaxFrames && !App::QuitRequested() && EventLog::Count("finish") == 0; ++i) {
            player.BeforeFrame(engine.RunSeconds() + Dt);
            engine.Frame(Dt);
        }
        engine.RemoveOutput(*mix);
        std::vector<double> times = mix->micros;
        std::sort(times.begin(), times.end());
        double sum = 0.0;
        for (const double t : times)
            sum += t;
        const double mean = times.empty() ? 0.0 : sum / static_cast<double>(times.size());
        const double p99 = times.empty() ? 0.0 : times[static_cast<std::size_t>(0.99 * (times.size() - 1))];
        const double share = mean / (Dt * 1e6);
        std::printf(
            "level %d, %d frames: mixer %.1f us a frame (p99 %.1f us), %.2f %% of real time; "
            "allocations after warm-up %llu in %d frames (and %llu in %d frames loading a clip)\n",
            level, mix->frames, mean, p99, 100.0 * share, static_cast<unsigned long long>(mix->allocations),
            mix->allocatingFrames, static_cast<unsigned long long>(mix->loadingAllocations),
            mix->loadingFrames);
        if (mix->allocations > 0 || share > 0.1)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
