#pragma once

#include <memory>
#include <string>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"

// A running engine with an empty scene for tests: add objects, attach behaviours, then
// run fixed frames. The scene starts (creation hooks) on the first frame.
class TestScene {
public:
    static constexpr double DefaultFrame = 1.0 / 60.0;

    explicit TestScene(EngineSettings settings = {}, int sceneIndex = 1);
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    SceneObject& Add(std::string name, SceneObject* parent = nullptr);

    // Starts the scene (creation hooks) without running a frame.
    void Start();
    // Creation hooks for an object added to a running scene, as a copied template gets.
    void Awaken(SceneObject& root);
    // Runs whole frames until at least `seconds` of game time have passed since the call.
    void Run(double seconds, double frameSeconds = DefaultFrame);
    void Frames(int count, double frameSeconds = DefaultFrame);

    [[nodiscard]] Engine& GetEngine() { return engine; }
    [[nodiscard]] Scene& GetScene() { return engine.ActiveScene(); }
    [[nodiscard]] double Now() const { return engine.Now(); }

private:
    Engine engine;
};
