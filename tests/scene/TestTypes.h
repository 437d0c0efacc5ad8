#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/TypeRegistry.h"

// What the test behaviours did, in order across all of them: "create Hub", "destroy Clock"...
std::vector<std::string>& Journal();

struct Tuning {
    int laps = 0;
    float gain = 1.0f;
    SceneObject* marker = nullptr;
    std::vector<int> steps;
};

// A behaviour with a field of every kind a scene can set, and an operation of every kind a
// control can call.
class Probe final : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    std::uint32_t mask = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    SceneObject* target = nullptr;
    Probe* partner = nullptr;
    Behaviour* anyBehaviour = nullptr;
    std::vector<SceneObject*> targets;
    std::vector<float> weights;
    std::vector<std::string> words;
    Tuning tuning;
    std::vector<Tuning> tunings;
    std::array<int, 3> triple{};
    const ObjectTemplate* spawn = nullptr;
    AssetPath sound;
    std::string clip;
    float divisor = 1.0f;
    std::vector<Button::Binding> onDone;

    void OnCreate() override;
    void OnDestroy() override;

    void Bump() { ++bumps; }
    void Add(int amount) { total += amount; }
    void Toggle(bool on) { toggled = on; }
    void Scale(float factor) { scaled = factor; }
    void Say(std::string text) { said = std::move(text); }

    int created = 0;
    int bumps = 0;
    int total = 0;
    bool toggled = false;
    float scaled = 0.0f;
    std::string said;
};

// Counts ticks from a routine, so a test can see the routine stop with its scene.
class Ticker final : public Behaviour {
public:
    float period = 0.1f;
    static inline int ticks = 0;

    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    Routine Tick();
};

// A behaviour that is no Probe, so a Probe field refuses it.
class Other final : public Behaviour {};

void RegisterTestTypes(TypeRegistry& registry);

// tests/fixtures/scene_assets: scenes, templates and an asset for these tests.
[[nodiscard]] std::string SceneAssets();
