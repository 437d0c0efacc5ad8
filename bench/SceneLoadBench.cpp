// Loading a scene of 3,000 objects from JSON text: parse, build into a staging scene and
// resolve references. Objects sit in 100 groups of 30 (a root and its children), each with a
// collider and a particle effect, every child referring back to its root through a button
// binding, and every root with a text label. Prints the best and the median time of 15 loads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Registrations.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int Groups = 100;
constexpr int PerGroup = 30;  // the root and 29 children

std::string SceneText() {
    std::string text = "{\"settings\": {\"queriesHitTriggers\": true}, \"objects\": [\n";
    for (int g = 0; g < Groups; ++g) {
        const std::string root = "Group " + std::to_string(g);
        text += "{\"name\": \"" + root + "\", \"tag\": \"Group\", \"position\": [0, 0, " +
                std::to_string(g * 10) + "], \"components\": [{\"type\": \"TextLabel\", \"text\": \"group " +
                std::to_string(g) + "\", \"fontSize\": 24, \"color\": [1, 1, 1, 1]}], \"children\": [\n";
        for (int c = 1; c < PerGroup; ++c) {
            text +=
                "  {\"name\": \"Item " + std::to_string(c) + "\", \"position\": [" + std::to_string(c % 7) +
                ", " + std::to_string(c % 5) + ", 0], \"rotation\": [0, 0, " + std::to_string(c * 12) +
                "], \"components\": ["
                "{\"type\": \"BoxCollider\", \"isTrigger\": true, \"center\": [0, 0.5, 0], \"size\": [1, 1, "
                "1]}, "
                "{\"type\": \"ParticleEffect\", \"count\": 12, \"speed\": 2.5, \"color\": [1, 0.4, 0.7, 1], "
                "\"shape\": \"ring\"}, "
                "{\"type\": \"Button\", \"onPress\": [{\"target\": \"" +
                root + "#TextLabel\", \"call\": \"SetText\", \"arg\": \"pressed\"}, {\"target\": \"" + root +
                "/Item " + std::to_string(c) + "\", \"call\": \"SetActive\", \"arg\": false}]}]}";
            text += c + 1 < PerGroup ? ",\n" : "\n";
        }
        text += "]}";
        text += g + 1 < Groups ? ",\n" : "\n";
    }
    return text + "]}\n";
}

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    TypeRegistry registry;
    RegisterAllTypes(registry);
    // No templates or asset files are named, so the folder is never read.
    SceneLoader loader(registry, "assets");
    const std::string text = SceneText();

    constexpr int Loads = 15;
    std::vector<double> milliseconds;
    std::size_t objects = 0;
    std::uint64_t allocations = 0;
    for (int i = 0; i < Loads; ++i) {
        const std::uint64_t before = AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        Result<std::unique_ptr<Scene>> scene = loader.LoadText(text, "bench.json", 1);
        const auto end = std::chrono::steady_clock::now();
        allocations = AllocationCount() - before;
        if (!scene) {
            std::fprintf(stderr, "the bench scene was refused: %s\n", scene.Error().c_str());
            return 1;
        }
        objects = (*scene)->Objects().size();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf(
        "scene load: %zu objects from %.0f KiB of JSON: best %.2f ms, median %.2f ms (%.2f us per object), "
        "%llu allocations\n",
        objects, static_cast<double>(text.size()) / 1024.0, milliseconds.front(), milliseconds[Loads / 2],
        milliseconds[Loads / 2] * 1000.0 / static_cast<double>(objects),
        static_cast<unsigned long long>(allocations));
    return 0;
}
