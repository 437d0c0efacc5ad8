// Random play across every scene for a long wall time (SOAK_SECONDS, 600 by default; SOAK_SEED
// picks the sequence): seeded taps, holds, key presses and button presses, and a visit to each
// scene of the index in turn. Prints the peak memory (VmHWM) and the live objects and
// components of each scene when it is freshly loaded, after the first round of scenes and at
// the end; a leak shows as growth in either, and fails the run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Registrations.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace {

constexpr double Dt = 1.0 / 60.0;
constexpr int DisplayWidth = 540;
constexpr int DisplayHeight = 960;
// Growth of the peak this small is the allocator settling, not a leak.
constexpr long PeakSlackKilobytes = 4096;

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

double EnvNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != nullptr && *end == '\0' && value > 0.0 ? value : fallback;
}

struct Census {
    std::size_t objects = 0;
    std::size_t components = 0;
};

Census CensusOf(Scene& scene) {
    Census census;
    census.objects = scene.Objects().size();
    scene.ForEachLiveComponent([](Component&, void* count) { ++*static_cast<std::size_t*>(count); },
                               &census.components);
    return census;
}

void PressRandomButton(Engine& engine) {
    std::vector<SceneObject*> buttons;
    for (const auto& object : engine.ActiveScene().Objects()) {
        if (object->IsActive() && object->GetComponent<Button>() != nullptr)
            buttons.push_back(object.get());
    }
    if (!buttons.empty())
        engine.QueuePress(
            *buttons[static_cast<std::size_t>(Random::Below(static_cast<int>(buttons.size())))]);
}

struct HeldTouch {
    int id = 0;
    glm::vec2 place{0.0f};
    int framesLeft = 0;
};

// One frame of random input: a tap or a hold somewhere, now and then a key or a button.
void RandomInput(Engine& engine, std::vector<HeldTouch>& touches, int& nextTouchId) {
    InputState& input = engine.Input();
    for (std::size_t i = 0; i < touches.size();) {
        if (--touches[i].framesLeft <= 0) {
            input.TouchUp(touches[i].id, touches[i].place);
            touches.erase(touches.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    const int roll = Random::Below(1000);
    if (roll < 40 && touches.size() < 3) {
        const HeldTouch touch{nextTouchId++,
                              glm::vec2(static_cast<float>(Random::Below(DisplayWidth)),
                                        static_cast<float>(Random::Below(DisplayHeight))),
                              1 + (Random::Below(4) == 0 ? Random::Below(120) : 0)};
        input.TouchDown(touch.id, touch.place);
        touches.push_back(touch);
    } else if (roll < 55) {
        input.KeyPressed(static_cast<Key>(Random::Below(static_cast<int>(Key::Count))));
    } else if (roll < 70) {
        PressRandomButton(engine);
    }
}

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    const double wallSeconds = EnvNumber("SOAK_SECONDS", 600.0);
    const auto seed = static_cast<std::uint64_t>(EnvNumber("SOAK_SEED", 1.0));
    const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "heartrun-soak";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    App::SetDataFolder(data.string());
    AssetRoot::SetRoot((source / "assets").string());
    Random::Seed(seed);

    TypeRegistry registry;
    RegisterAllTypes(registry);
    SceneLoader loader(registry, (source / "assets").string());
    const Result<std::vector<int>> indices = loader.SceneIndices();
    if (!indices || indices->empty()) {
        std::fprintf(stderr, "soak: %s\n", indices ? "the index lists no scene" : indices.Error().c_str());
        return 2;
    }
    Engine engine;
    engine.SetSceneSource(&loader);
    engine.Input().SetDisplaySize(DisplayWidth, DisplayHeight);

    std::map<int, Census> firstCensus;
    std::map<int, Census> lastCensus;
    long peakAfterFirstRound = 0;
    std::vector<HeldTouch> touches;
    int nextTouchId = 1;
    std::uint64_t frames = 0;
    int rounds = 0;
    std::vector<long> peakEachMinute;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::printf("soak: %.0f s of wall time, seed %llu, %zu scenes; peak memory at start %ld kB\n",
                wallSeconds, static_cast<unsigned long long>(seed), indices->size(), PeakKilobytes());
    while (rounds == 0 || elapsed() < wallSeconds) {
        for (const int index : *indices) {
            if (const Status loaded = engine.LoadSceneNow(index); !loaded) {
                std::fprintf(stderr, "soak: scene %d: %s\n", index, loaded.Error().c_str());
                return 2;
            }
            const Census census = CensusOf(engine.ActiveScene());
            if (rounds == 0)
                firstCensus[index] = census;
            lastCensus[index] = census;
            // Play it for 20 to 60 s of game time; the game may move on to other scenes itself.
            const int sceneFrames = (20 + Random::Below(41)) * 60;
            for (int i = 0; i < sceneFrames; ++i) {
                RandomInput(engine, touches, nextTouchId);
                engine.Frame(Dt);
                ++frames;
                // The quit button saves and asks to end; a soak keeps going.
                App::ClearQuitRequest();
                // The event log is the run's report; it would grow with the run.
                if (EventLog::All().size() > 10000)
                    EventLog::Clear();
            }
        }
        if (++rounds == 1)
            peakAfterFirstRound = PeakKilobytes();
        if (elapsed() >= 60.0 * static_cast<double>(peakEachMinute.size() + 1))
            peakEachMinute.push_back(PeakKilobytes());
    }
    const long peakAtEnd = PeakKilobytes();
    std::filesystem::remove_all(data);

    bool flat = peakAtEnd - peakAfterFirstRound <= PeakSlackKilobytes;
    std::printf("soak: %.0f s of wall time, %d rounds of every scene, %llu frames (%.0f s of game time)\n",
                elapsed(), rounds, static_cast<unsigned long long>(frames), static_cast<double>(frames) * Dt);
    std::printf("  peak memory (VmHWM) after the first round: %ld kB, at the end: %ld kB\n",
                peakAfterFirstRound, peakAtEnd);
    std::printf("  peak memory at each minute of wall time (kB):");
    for (const long peak : peakEachMinute)
        std::printf(" %ld", peak);
    std::printf("\n");
    std::printf("  live objects and components of each scene when freshly loaded, first round -> last:\n");
    for (const auto& [index, first] : firstCensus) {
        const Census& last = lastCensus[index];
        const bool same = first.objects == last.objects && first.components == last.components;
        flat = flat && same;
        std::printf("    scene %d: %zu objects, %zu components -> %zu objects, %zu components%s\n", index,
                    first.objects, first.components, last.objects, last.components, same ? "" : "  (grew)");
    }
    std::printf("soak: %s\n", flat ? "flat" : "NOT flat");
    return flat ? 0 : 1;
}
