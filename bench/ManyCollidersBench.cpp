// One object made of many overlapping boxes, moving every frame past a row of triggers, as a
// scene at the loader's limit of colliders per object could build it. Prints simulated
// seconds per wall second for 256 and 400 boxes, with and without a body on the object.
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace {

class Mover final : public Behaviour {
public:
    void OnFrame() override { Object().Translate(glm::vec3(0.0f, 0.0f, 0.2f), Space::World); }
};

double Run(int boxes, bool withBody) {
    Engine engine;
    auto scene = std::make_unique<Scene>(1, "crowd");
    SceneObject& crowd = scene->CreateObject("Crowd");
    for (int i = 0; i < boxes; ++i) {
        auto& box = crowd.Attach<BoxCollider>();
        box.size = glm::vec3(2.0f);
        box.center = glm::vec3(0.01f * static_cast<float>(i % 20), 0.01f * static_cast<float>(i / 20), 0.0f);
        box.isTrigger = !withBody;
    }
    if (withBody)
        crowd.Attach<Body>();
    crowd.Attach<Mover>();
    for (int i = 0; i < 200; ++i) {
        SceneObject& gate = scene->CreateObject("Gate");
        gate.SetPosition(glm::vec3(0.0f, 0.0f, 5.0f * static_cast<float>(i)));
        auto& box = gate.Attach<BoxCollider>();
        box.isTrigger = withBody;
        if (!withBody)
            gate.Attach<Body>();
    }
    engine.SetScene(std::move(scene));
    constexpr double Dt = 1.0 / 60.0;
    constexpr int Frames = 600;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i)
        engine.Frame(Dt);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return engine.Now() / wall;
}

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    std::printf("many colliders on one moving object (10 s of game, 200 triggers on the way):\n");
    for (const int boxes : {256, 400}) {
        for (const bool withBody : {true, false}) {
            std::printf("  %3d boxes, %-12s %8.1f game s per wall s\n", boxes,
                        withBody ? "with a body:" : "no body:", Run(boxes, withBody));
        }
    }
    return 0;
}
