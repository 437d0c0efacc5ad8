#pragma once

#include <memory>
#include <vector>

#include "platform/core/Lent.h"
#include "platform/core/Runtime.h"

class PhysicsWorld;
class InputState;
class UiSystem;
class MeshLibrary;
class RenderPipeline;
struct LiveLists;
class Engine;

// Something that turns a finished frame into pictures or sound (renderer, mixer).
class IFrameOutput {
public:
    virtual ~IFrameOutput() = default;
    virtual void Present(Engine& engine) = 0;
};

// One engine per program (one per test). On the runtime (scene, clock, routines) it owns
// the systems the frame drives (the collision world, input, interface, meshes, drawing
// state), lends them to the folders below, and runs the frame.
class Engine final : public Runtime {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine() override;

    [[nodiscard]] static Engine& Current();

    // One displayed frame: clock, physics steps, input and presses, first-frame and
    // per-frame hooks, routines, safe point (destructions, scene change), outputs.
    void Frame(double frameSeconds);

    [[nodiscard]] PhysicsWorld& Physics() { return *physics; }
    [[nodiscard]] InputState& Input() { return *input; }
    [[nodiscard]] UiSystem& Ui() { return *ui; }
    [[nodiscard]] MeshLibrary& Meshes() { return *meshes; }
    [[nodiscard]] LiveLists& Live() { return *live; }
    [[nodiscard]] RenderPipeline& Pipeline() { return *pipeline; }

    void AddOutput(IFrameOutput& output);
    void RemoveOutput(IFrameOutput& output);

private:
    void OnSceneStarted() override;
    void OnHierarchyChanged() override;
    void RunPhysicsSteps();
    void ReadInputAndPresses();
    void RunPausedFrame();
    void PresentOutputs();

    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<InputState> input;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<MeshLibrary> meshes;
    std::unique_ptr<LiveLists> live;
    std::unique_ptr<RenderPipeline> pipeline;
    // Declared after what they lend, so they end first.
    Lent<PhysicsWorld> lentPhysics;
    Lent<InputState> lentInput;
    Lent<MeshLibrary> lentMeshes;
    Lent<LiveLists> lentLive;
    Lent<RenderPipeline> lentPipeline;
    std::vector<IFrameOutput*> outputs;
};
