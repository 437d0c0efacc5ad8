#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/App.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"

namespace {

Runtime* current = nullptr;

// A whole physics step "fits" despite the rounding of summed frame times.
constexpr double StepSlack = 1e-7;

}  // namespace

Runtime::Runtime(EngineSettings engineSettings)
    : settings(engineSettings), scene(std::make_unique<Scene>()), previous(current) {
    current = this;
    pendingDestroys.reserve(64);
    pendingPresses.reserve(16);
    pressesThisFrame.reserve(16);
}

Runtime::~Runtime() {
    current = previous;
}

Runtime& Runtime::Current() {
    assert(current != nullptr && "no engine is running");
    return *current;
}

bool Runtime::HasCurrent() {
    return current != nullptr;
}

Runtime::FrameStart Runtime::BeginFrame(double frameSeconds) {
    if (!scene->IsStarted())
        StartScene();
    ++frameCount;
    frameTime = static_cast<float>(std::clamp(frameSeconds, 0.0, static_cast<double>(settings.maxFrameTime)));
    runSeconds += frameTime;
    if (waitingScene >= 0 && !SceneWaitOver())
        return FrameStart::WaitingForScene;
    if (paused)
        return FrameStart::Paused;
    now += frameTime;
    DebugDraw::Expire(now);
    accumulator += frameTime;
    routines.BeginFrame();
    return FrameStart::Running;
}

void Runtime::StartScene() {
    scene->Start();
    OnSceneStarted();
}

float Runtime::StepFraction() const {
    return static_cast<float>(std::clamp(accumulator / settings.physicsStep, 0.0, 1.0));
}

bool Runtime::PhysicsStepFits(int stepsSoFar) const {
    return accumulator + StepSlack >= settings.physicsStep && stepsSoFar < settings.maxPhysicsStepsPerFrame;
}

void Runtime::BeginPhysicsStep() {
    accumulator -= settings.physicsStep;
    insidePhysicsStep = true;
    reportedFrameTime = settings.physicsStep;
    routines.BeginPhysicsStep();
}

void Runtime::RunPhysicsStepHooks() {
    scene->ForEachLiveComponentWith(
        HookPhysicsStep,
        [](Component& c, void*) {
            if (c.hadFirstFrame)
                c.OnPhysicsStep();
        },
        nullptr);
}

void Runtime::ResumePhysicsStepRoutines() {
    routines.ResumePhysicsStep();
    routines.Collect();
}

void Runtime::EndPhysicsSteps() {
    const double step = settings.physicsStep;
    if (accumulator >= step)
        accumulator = std::fmod(accumulator, step);
    if (accumulator < 0.0)
        accumulator = 0.0;
    reportedFrameTime = frameTime;
}

void Runtime::DispatchPresses(void (*press)(SceneObject&)) {
    pressesThisFrame.swap(pendingPresses);
    pendingPresses.clear();
    for (std::size_t i = 0; i < pressesThisFrame.size(); ++i) {
        SceneObject* object = pressesThisFrame[i].Get();
        // An earlier press may have hidden this button's screen.
        if (object == nullptr || !object->IsActive())
            continue;
        press(*object);
    }
    pressesThisFrame.clear();
}

void Runtime::RunFirstFramesAndFrames() {
    scene->RunFirstFrames();
    scene->ForEachLiveComponentWith(
        HookFrame,
        [](Component& c, void*) {
            if (c.hadFirstFrame)
                c.OnFrame();
        },
        nullptr);
}

void Runtime::ResumeFrameRoutines() {
    routines.ResumeFramePass(now);
    routines.Collect();
}

void Runtime::RunPausedFrameHooks() {
    scene->ForEachLiveComponent(
        [](Component& c, void*) {
            if (c.hadFirstFrame)
                c.OnPausedFrame();
        },
        nullptr);
}

void Runtime::ScheduleDestroy(SceneObject& object, double delaySeconds) {
    const double due = now + std::max(0.0, delaySeconds);
    const ObjectHandle handle = object.Handle();
    for (PendingDestroy& pending : pendingDestroys) {
        if (pending.object == handle) {
            pending.due = std::min(pending.due, due);
            return;
        }
    }
    pendingDestroys.push_back(PendingDestroy{handle, due});
}

void Runtime::RunSafePoint() {
    for (std::size_t i = 0; i < pendingDestroys.size();) {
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

void Runtime::RequestScene(int sceneIndex) {
    if (requestedScene < 0 && waitingScene < 0)
        requestedScene = sceneIndex;
}

bool Runtime::SceneWaitOver() {
    if (!sceneArrived(waitingScene))
        return false;
    requestedScene = std::exchange(waitingScene, -1);
    ApplySceneChange();
    return true;
}

void Runtime::ApplySceneChange() {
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

Status Runtime::LoadSceneNow(int sceneIndex) {
    if (sceneSource == nullptr)
        return Status::Fail("no scene source to load scene " + std::to_string(sceneIndex));
    Result<std::unique_ptr<Scene>> built = sceneSource->Build(sceneIndex);
    if (!built)
        return Status::Fail(built.Error());
    SetScene(std::move(built.Value()));
    EventLog::Record("scene", std::to_string(sceneIndex));
    return Status::Ok();
}

void Runtime::SetScene(std::unique_ptr<Scene> next, bool start) {
    waitingScene = -1;
    scene->TearDown();
    routines.Collect();
    pendingDestroys.clear();
    pendingPresses.clear();
    paused = false;
    std::unique_ptr<Scene> old = std::exchange(scene, std::move(next));
    old.reset();
    if (start)
        StartScene();
}

void Runtime::QueuePress(SceneObject& buttonObject) {
    pendingPresses.push_back(buttonObject.Handle());
}

void Runtime::NotifyQuit() {
    if (quitNoticeSent)
        return;
    quitNoticeSent = true;
    scene->RunQuitNotice();
}

void Runtime::NotifyBackground() {
    scene->ForEachLiveComponent([](Component& c, void*) { c.OnBackground(); }, nullptr);
}

void Runtime::Pause(std::string_view reason) {
    if (paused)
        return;
    paused = true;
    EventLog::Record("pause", reason);
}

void Runtime::Resume() {
    if (!paused)
        return;
    paused = false;
    EventLog::Record("resume");
}
