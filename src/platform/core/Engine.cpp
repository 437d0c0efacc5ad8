#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/App.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/LiveList.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace {

Engine* current = nullptr;

// A whole physics step "fits" despite the rounding of summed frame times.
constexpr double StepSlack = 1e-7;

}  // namespace

Engine::Engine(EngineSettings engineSettings)
    : settings(engineSettings),
      scene(std::make_unique<Scene>()),
      physics(std::make_unique<PhysicsWorld>()),
      input(std::make_unique<InputState>()),
      ui(std::make_unique<UiSystem>()),
      meshes(std::make_unique<MeshLibrary>()),
      live(std::make_unique<LiveLists>()),
      pipeline(std::make_unique<RenderPipeline>(*live)),
      previous(current) {
    // Engines nest: the destructor makes the earlier one current again, so they must be destroyed
    // in reverse order of creation.
    current = this;
    pendingDestroys.reserve(64);
    pendingPresses.reserve(16);
    pressesThisFrame.reserve(16);
}

Engine::~Engine() {
    // The scene is torn down and freed by hand while this engine is still current. Left to member
    // destruction it would go after the physics, input and UI, which are declared later and so
    // destroyed sooner.
    scene->TearDown();
    routines.StopAll();
    scene.reset();
    current = previous;
}

Engine& Engine::Current() {
    assert(current != nullptr && "no engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

void Engine::Frame(double frameSeconds) {
    if (!scene->IsStarted()) {
        scene->Start();
        physics->Prepare();
    }
    ++frameCount;
    frameTime = static_cast<float>(std::clamp(frameSeconds, 0.0, static_cast<double>(settings.maxFrameTime)));
    runSeconds += frameTime;
    if (waitingScene >= 0 && !SceneWaitOver())
        return;
    if (paused) {
        RunPausedFrame();
        return;
    }
    now += frameTime;
    DebugDraw::Expire(now);
    accumulator += frameTime;
    routines.BeginFrame();

    RunPhysicsSteps();
    reportedFrameTime = frameTime;

    input->BeginFrame();
    ui->CollectPresses(*scene, *input, pendingPresses);
    DispatchPresses();

    RunFirstFramesAndFrames();
    routines.ResumeFramePass(now);
    routines.Collect();

    RunSafePoint();
    PresentOutputs();
}

// Only the interface runs; the clock, the physics accumulator and every routine wait stay
// as they were, so resuming continues the very frame sequence that the pause interrupted.
void Engine::RunPausedFrame() {
    input->BeginFrame();
    ui->CollectPresses(*scene, *input, pendingPresses);
    DispatchPresses();
    scene->ForEachLiveComponent(
        [](Component& c, void*) {
            // A component whose first frame has not run yet gets no paused frames either, as first
            // frames do not run during a pause.
            if (c.hadFirstFrame)
                c.OnPausedFrame();
        },
        nullptr);
    RunSafePoint();
    PresentOutputs();
}

// Drawn poses come last, after every hook that may move an object this frame.
void Engine::PresentOutputs() {
    InterpolatedPose::UpdateDrawCorrections(live->interpolatedPoses, StepFraction());
    // Indexed, so an output added during Present does not invalidate the loop.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputs[i]->Present(*this);
}

float Engine::StepFraction() const {
    // With 0.015 seconds left over and a step of 0.02, this gives 0.75.
    return static_cast<float>(std::clamp(accumulator / settings.physicsStep, 0.0, 1.0));
}

void Engine::RunPhysicsSteps() {
    const double step = settings.physicsStep;
    int steps = 0;
    // An accumulator of 0.05 with a step of 0.02 runs two steps and keeps 0.01 for later frames.
    // If the cap ends the loop with 0.09 left, the remainder below keeps 0.01 and drops four whole
    // steps.
    while (accumulator + StepSlack >= step && steps < settings.maxPhysicsStepsPerFrame) {
        accumulator -= step;
        ++steps;
        insidePhysicsStep = true;
        reportedFrameTime = settings.physicsStep;
        routines.BeginPhysicsStep();
        InterpolatedPose::BeginStep(live->interpolatedPoses);
        scene->ForEachLiveComponentWith(
            HookPhysicsStep,
            [](Component& c, void*) {
                // Physics runs before RunFirstFrames within a frame, so a new component gets its
                // first physics step in a later frame than its first frame hook.
                if (c.hadFirstFrame)
                    c.OnPhysicsStep();
            },
            nullptr);
        physics->Step(*scene);
        // Resumed after the world has stepped, so these routines see the step's results, and
        // before EndStep, so what they move still belongs to this step.
        routines.ResumePhysicsStep();
        routines.Collect();
        InterpolatedPose::EndStep(live->interpolatedPoses);
        insidePhysicsStep = false;
    }
    // Past the cap the simulation falls behind rather than spiralling.
    if (accumulator >= step)
        accumulator = std::fmod(accumulator, step);
    // The slack can start a step slightly early: 0.01999995 less 0.02 leaves a tiny negative,
    // which is dropped here.
    if (accumulator < 0.0)
        accumulator = 0.0;
}

void Engine::DispatchPresses() {
    // Swapping lets a press handler queue further presses: they land in the other list and wait
    // for the next dispatch instead of growing the one being walked. Both lists keep their
    // capacity.
    pressesThisFrame.swap(pendingPresses);
    pendingPresses.clear();
    for (std::size_t i = 0; i < pressesThisFrame.size(); ++i) {
        SceneObject* object = pressesThisFrame[i].Get();
        // An earlier press may have hidden this button's screen.
        if (object == nullptr || !object->IsActive())
            continue;
        Button* button = object->GetComponent<Button>();
        if (button != nullptr && button->interactable && button->IsLive())
            button->Press();
    }
    pressesThisFrame.clear();
}

void Engine::RunFirstFramesAndFrames() {
    scene->RunFirstFrames();
    scene->ForEachLiveComponentWith(
        HookFrame,
        [](Component& c, void*) {
            if (c.hadFirstFrame)
                c.OnFrame();
        },
        nullptr);
}

void Engine::ScheduleDestroy(SceneObject& object, double delaySeconds) {
    const double due = now + std::max(0.0, delaySeconds);
    const ObjectHandle handle = object.Handle();
    // One entry per object, holding the earliest time: due at 5.0 and asked again for 3.0, it goes
    // at 3.0, while a later time never postpones it.
    for (PendingDestroy& pending : pendingDestroys) {
        if (pending.object == handle) {
            pending.due = std::min(pending.due, due);
            return;
        }
    }
    pendingDestroys.push_back(PendingDestroy{handle, due});
}

void Engine::RunSafePoint() {
    for (std::size_t i = 0; i < pendingDestroys.size();) {
        // Copied and erased before the destruction, which may schedule more objects and so move
        // the vector's storage. The index stays put after an erase because the next entry has slid
        // into its place; entries added meanwhile are reached in this same pass if already due.
        const PendingDestroy pending = pendingDestroys[i];
        if (pending.due > now + StepSlack) {
            ++i;
            continue;
        }
        pendingDestroys.erase(pendingDestroys.begin() + static_cast<std::ptrdiff_t>(i));
        if (SceneObject* object = pending.object.Get())
            scene->DestroyNow(*object);
    }
    routines.Collect();
    scene->CompactDestroyed();

    if (requestedScene >= 0)
        ApplySceneChange();
    if (App::QuitRequested())
        NotifyQuit();
}

void Engine::RequestScene(int sceneIndex) {
    if (requestedScene < 0 && waitingScene < 0)
        requestedScene = sceneIndex;
}

// Until the scene's files are in, what is pressed is dropped and only the outputs run;
// true once they are, with the change made and the frame to go on in the new scene.
bool Engine::SceneWaitOver() {
    if (!sceneArrived(waitingScene)) {
        input->BeginFrame();
        PresentOutputs();
        return false;
    }
    requestedScene = std::exchange(waitingScene, -1);
    ApplySceneChange();
    return true;
}

void Engine::ApplySceneChange() {
    const int index = std::exchange(requestedScene, -1);
    if (sceneArrived != nullptr && !sceneArrived(index)) {
        waitingScene = index;
        sceneChangeProblem.clear();
        return;
    }
    const Status status = LoadSceneNow(index);
    sceneChangeProblem = status ? std::string() : status.Error();
    if (!status)
        Log::Error("scene", status.Error());
}

Status Engine::LoadSceneNow(int sceneIndex) {
    if (sceneSource == nullptr)
        return Status::Fail("no scene source to load scene " + std::to_string(sceneIndex));
    // Built before anything is torn down: on failure the running scene is left as it was.
    Result<std::unique_ptr<Scene>> built = sceneSource->Build(sceneIndex);
    if (!built)
        return Status::Fail(built.Error());
    SetScene(std::move(built.Value()));
    EventLog::Record("scene", std::to_string(sceneIndex));
    return Status::Ok();
}

void Engine::SetScene(std::unique_ptr<Scene> next, bool start) {
    waitingScene = -1;
    scene->TearDown();
    routines.Collect();
    pendingDestroys.clear();
    pendingPresses.clear();
    paused = false;
    std::unique_ptr<Scene> old = std::exchange(scene, std::move(next));
    old.reset();
    if (start) {
        scene->Start();
        physics->Prepare();
    }
}

void Engine::AddOutput(IFrameOutput& output) {
    // Registering twice has no effect. Outputs are not owned, so each must be removed before it is
    // destroyed if the engine will run further frames.
    if (std::find(outputs.begin(), outputs.end(), &output) == outputs.end())
        outputs.push_back(&output);
}

void Engine::RemoveOutput(IFrameOutput& output) {
    std::erase(outputs, &output);
}

void Engine::QueuePress(SceneObject& buttonObject) {
    pendingPresses.push_back(buttonObject.Handle());
}

void Engine::NotifyQuit() {
    if (quitNoticeSent)
        return;
    // The safe point calls this every frame while a quit is requested. The flag is set before the
    // notice runs, so a hook that calls back in cannot repeat it.
    quitNoticeSent = true;
    scene->RunQuitNotice();
}

void Engine::NotifyBackground() {
    scene->ForEachLiveComponent([](Component& c, void*) { c.OnBackground(); }, nullptr);
}

void Engine::Pause(std::string_view reason) {
    // Pauses are not counted: a second one changes nothing, its reason goes unrecorded, and a
    // single Resume ends them all.
    if (paused)
        return;
    paused = true;
    EventLog::Record("pause", reason);
}

void Engine::Resume() {
    if (!paused)
        return;
    paused = false;
    EventLog::Record("resume");
}
