/*
 * Wraps an engine holding one empty scene and drives it by fixed frames, with log and event
 * records cleared first.
 */
#include "support/TestScene.h"

#include <cmath>

TestScene::TestScene(EngineSettings settings, int sceneIndex) : engine(settings) {
    Log::SetEchoToStderr(false);
    Log::ClearRing();
    EventLog::Clear();
    engine.SetScene(std::make_unique<Scene>(sceneIndex, "test"), false);
}

TestScene::~TestScene() {
    Log::SetEchoToStderr(true);
}

SceneObject& TestScene::Add(std::string name, SceneObject* parent) {
    return engine.ActiveScene().CreateObject(std::move(name), parent);
}

void TestScene::Start() {
    engine.ActiveScene().Start();
}

void TestScene::Awaken(SceneObject& root) {
    engine.ActiveScene().Awaken(root);
}

void TestScene::Run(double seconds, double frameSeconds) {
    // Partial frames round up, so 6.6 becomes 7. The small allowance keeps a quotient such as
    // 6.0000000000001, a rounding error, at 6.
    const int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-9));
    Frames(frames, frameSeconds);
}

void TestScene::Frames(int count, double frameSeconds) {
    for (int i = 0; i < count; ++i)
        engine.Frame(frameSeconds);
}
