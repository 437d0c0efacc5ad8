// Every level played to the finish by its steering script, headless, one after another:
// prints for each the simulated seconds per real second of the frame loop (the median of a few
// plays, so one slow moment of a shared machine does not decide it), the CPU time per frame, and the heap
// allocations in the frames after a short warm-up, the frames with a game event (a pick-up, a checkpoint, a
// spawn, a cannon's first shot) included. A level's script is levelN_finish.script where there is one, else
// levelN_solved.script. A frame that writes the save file (the tutorial done) goes to the disk and builds its
// paths; it is counted apart and shown, not held to zero. Exits 1 when a level has no script or does not
// finish, or when any other frame after the warm-up allocates. Level numbers on the command line play only
// those levels.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

constexpr double Dt = 1.0 / 60.0;
constexpr int WarmFrames = 120;  // the opening: pools and lists reach their size
constexpr int MaxFrames = 240 * 60;
constexpr int Plays = 5;
constexpr int LevelCount = 9;

struct LevelFigures {
    double simulatedSeconds = 0.0;
    double loopSeconds = 0.0;
    int frames = 0;
    std::uint64_t allocations = 0;
    int allocatingFrames = 0;
    int firstAllocatingFrame = -1;
    int savingFrames = 0;
    std::uint64_t savingAllocations = 0;
    bool finished = false;
};

// Hand-written finishing scripts win over the solver's lines, which other levels rely on.
std::filesystem::path LevelScript(int level, const std::filesystem::path& source) {
    const std::filesystem::path folder = source / "tests/scenario";
    const std::string stem = "level" + std::to_string(level);
    const std::filesystem::path finish = folder / (stem + "_finish.script");
    return std::filesystem::exists(finish) ? finish : folder / (stem + "_solved.script");
}

bool PlayLevel(int level, const std::filesystem::path& source, SceneLoader& loader, LevelFigures& figures) {
    const std::filesystem::path scriptPath = LevelScript(level, source);
    Result<Script> script = ReadScriptFile(scriptPath.string());
    if (!script.IsOk()) {
        std::fprintf(stderr, "%s\n", script.Error().c_str());
        return false;
    }
    EventLog::Clear();
    Engine engine;
    Result<std::unique_ptr<Scene>> scene = loader.Build(level);
    if (!scene.IsOk()) {
        std::fprintf(stderr, "%s\n", scene.Error().c_str());
        return false;
    }
    engine.SetScene(std::move(*scene));
    ScriptPlayer player(*script, engine);

    double loopSeconds = 0.0;
    for (int i = 0; i < MaxFrames && !player.QuitAsked() && EventLog::Count("finish") == 0; ++i) {
        player.BeforeFrame(engine.Now() + Dt);
        const int savesBefore = EventLog::Count("save");
        const std::uint64_t allocationsBefore = AllocationCount();
        const auto frameStart = std::chrono::steady_clock::now();
        engine.Frame(Dt);
        loopSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        const std::uint64_t allocated = AllocationCount() - allocationsBefore;
        ++figures.frames;
        if (EventLog::Count("save") != savesBefore) {
            ++figures.savingFrames;
            figures.savingAllocations += allocated;
        } else if (i >= WarmFrames && allocated > 0) {
            figures.allocations += allocated;
            ++figures.allocatingFrames;
            if (figures.firstAllocatingFrame < 0)
                figures.firstAllocatingFrame = i;
        }
    }
    figures.simulatedSeconds = engine.Now();
    figures.loopSeconds = loopSeconds;
    figures.finished = EventLog::Count("finish") == 1;
    return true;
}

// Plays a level several times; the figures are the first play's, with the median loop time.
bool PlayLevelMedian(int level, const std::filesystem::path& source, SceneLoader& loader,
                     LevelFigures& figures) {
    std::vector<double> loops;
    for (int play = 0; play < Plays; ++play) {
        LevelFigures played;
        if (!PlayLevel(level, source, loader, played))
            return false;
        if (play == 0)
            figures = played;
        loops.push_back(played.loopSeconds);
    }
    std::nth_element(loops.begin(), loops.begin() + Plays / 2, loops.end());
    figures.loopSeconds = loops[Plays / 2];
    return true;
}

// The levels named on the command line, or every level; false on anything else.
bool ChosenLevels(int argc, char** argv, std::vector<int>& levels) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view text = argv[i];
        int level = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
        if (error != std::errc{} || end != text.data() + text.size() || level < 1 || level > LevelCount) {
            std::fprintf(stderr, "LevelsBench: \"%s\" is not a level; give level numbers from 1 to %d\n",
                         argv[i], LevelCount);
            return false;
        }
        levels.push_back(level);
    }
    if (levels.empty()) {
        for (int level = 1; level <= LevelCount; ++level)
            levels.push_back(level);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> levels;
    if (!ChosenLevels(argc, argv, levels))
        return 2;
    BenchGame game("heartrun-levels-bench");
    std::printf("levels played to the finish by their scripts (frame loop only, median of %d plays):\n",
                Plays);
    std::printf("level  game_s  sim_s_per_wall_s  us_per_frame  allocs_after_warmup  allocating_frames\n");
    bool good = true;
    bool allocationFree = true;
    for (const int level : levels) {
        LevelFigures figures;
        if (!PlayLevelMedian(level, game.source, game.loader, figures)) {
            good = false;
            continue;
        }
        std::printf("%5d  %6.1f  %16.0f  %12.1f  %19llu  %17d%s\n", level, figures.simulatedSeconds,
                    figures.simulatedSeconds / figures.loopSeconds,
                    1e6 * figures.loopSeconds / figures.frames,
                    static_cast<unsigned long long>(figures.allocations), figures.allocatingFrames,
                    figures.finished ? "" : "  (did not finish)");
        if (figures.firstAllocatingFrame >= 0)
            std::printf("       first allocating frame: %d\n", figures.firstAllocatingFrame);
        if (figures.savingFrames > 0)
            std::printf("       %d frame(s) writing the save: %llu allocations\n", figures.savingFrames,
                        static_cast<unsigned long long>(figures.savingAllocations));
        good = good && figures.finished;
        allocationFree = allocationFree && figures.allocations == 0;
    }
    std::printf("%s\n", allocationFree ? "no frame after the warm-up allocated"
                                       : "SOME FRAMES ALLOCATED after the warm-up (see the table)");
    return good && allocationFree ? 0 : 1;
}
