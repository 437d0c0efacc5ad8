#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/LiveList.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace {

void PressButton(SceneObject& object) {
    Button* button = object.GetComponent<Button>();
    if (button != nullptr && button->interactable && button->IsLive())
        button->Press();
}

}  // namespace

Engine::Engine(EngineSettings engineSettings)
    : Runtime(engineSettings),
      physics(std::make_unique<PhysicsWorld>()),
      input(std::make_unique<InputState>()),
      ui(std::make_unique<UiSystem>()),
      meshes(std::make_unique<MeshLibrary>()),
      live(std::make_unique<LiveLists>()),
      pipeline(std::make_unique<RenderPipeline>(*live)),
      lentPhysics(*physics),
      lentInput(*input),
      lentMeshes(*meshes),
      lentLive(*live),
      lentPipeline(*pipeline) {}

// The scene goes while the systems it reaches through the lends are still here.
Engine::~Engine() {
    scene->TearDown();
    routines.StopAll();
    scene.reset();
}

Engine& Engine::Current() {
    // Every runtime is an engine: the runtime's constructor is for this class alone.
    return static_cast<Engine&>(Runtime::Current());
}

void Engine::Frame(double frameSeconds) {
    switch (BeginFrame(frameSeconds)) {
        case FrameStart::WaitingForScene:
            // Until the scene's files are in, what is pressed is dropped and only the outputs run.
            input->BeginFrame();
            PresentOutputs();
            return;
        case FrameStart::Paused:
            RunPausedFrame();
            return;
        case FrameStart::Running:
            break;
    }
    RunPhysicsSteps();

    ReadInputAndPresses();

    RunFirstFramesAndFrames();
    ResumeFrameRoutines();

    RunSafePoint();
    PresentOutputs();
}

// Only the interface runs; the clock, the physics accumulator and every routine wait stay
// as they were, so resuming continues the very frame sequence that the pause interrupted.
void Engine::RunPausedFrame() {
    ReadInputAndPresses();
    RunPausedFrameHooks();
    RunSafePoint();
    PresentOutputs();
}

void Engine::ReadInputAndPresses() {
    input->BeginFrame();
    ui->CollectPresses(*scene, *input, PendingPresses());
    DispatchPresses(PressButton);
}

// Drawn poses come last, after every hook that may move an object this frame.
void Engine::PresentOutputs() {
    InterpolatedPose::UpdateDrawCorrections(live->interpolatedPoses, StepFraction());
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputs[i]->Present(*this);
}

void Engine::RunPhysicsSteps() {
    for (int steps = 0; PhysicsStepFits(steps); ++steps) {
        BeginPhysicsStep();
        InterpolatedPose::BeginStep(live->interpolatedPoses);
        RunPhysicsStepHooks();
        physics->Step(*scene);
        ResumePhysicsStepRoutines();
        InterpolatedPose::EndStep(live->interpolatedPoses);
        EndPhysicsStep();
    }
    EndPhysicsSteps();
}

void Engine::OnSceneStarted() {
    physics->Prepare();
}

void Engine::OnHierarchyChanged() {
    physics->BodiesChanged();
}

void Engine::AddOutput(IFrameOutput& output) {
    if (std::find(outputs.begin(), outputs.end(), &output) == outputs.end())
        outputs.push_back(&output);
}

void Engine::RemoveOutput(IFrameOutput& output) {
    std::erase(outputs, &output);
}
