#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"

struct EngineSettings {
    float physicsStep = 0.02f;
    float maxFrameTime = 0.1f;  // a longer frame (a stall, a breakpoint) counts as this long
    int maxPhysicsStepsPerFrame = 5;
};

// Builds scenes by index (JSON files for the game, code for tests).
class ISceneSource {
public:
    virtual ~ISceneSource() = default;
    [[nodiscard]] virtual Result<std::unique_ptr<Scene>> Build(int sceneIndex) = 0;
    // Whether the source lists a scene for this index, without building it. A source that
    // cannot tell says yes.
    [[nodiscard]] virtual bool Has(int /*sceneIndex*/) const { return true; }
};

// Whether the files of a scene are in: a web build fetches the levels after the menu is up.
using SceneArrivedCheck = bool (*)(int sceneIndex);

// What objects and behaviours reach while a frame runs: the active scene, the clock, the
// routines, queued presses and destructions, the safe point. It sits at the bottom of the
// engine so that every folder can reach it; the Engine built on it owns the systems above
// (collision, input, interface, drawing) and runs the frame.
class Runtime {
public:
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] static Runtime& Current();
    [[nodiscard]] static bool HasCurrent();

    [[nodiscard]] Scene& ActiveScene() { return *scene; }
    // Replaces the active scene now (tear down the old one, start the new one unless asked
    // not to). For start-up and tests; during play use RequestScene.
    void SetScene(std::unique_ptr<Scene> next, bool start = true);
    // Asks for a scene change at this frame's safe point; the first request in a frame wins.
    void RequestScene(int sceneIndex);
    [[nodiscard]] Status LoadSceneNow(int sceneIndex);
    // Why the last requested scene change was refused (empty when it was not): the scene
    // that asked is still running and can tell the player.
    [[nodiscard]] const std::string& SceneChangeProblem() const { return sceneChangeProblem; }
    void SetSceneSource(ISceneSource* source) { sceneSource = source; }
    // A requested scene whose files are not in waits for them: the old scene stands still (no
    // clock, hooks, routines or presses; the outputs still run) and the change is made at the
    // first frame they are. Without a check every scene is in.
    void SetSceneArrivedCheck(SceneArrivedCheck check) { sceneArrived = check; }
    // The scene a change waits for, -1 when none.
    [[nodiscard]] int WaitingScene() const { return waitingScene; }
    // False without a scene source: nothing could be loaded.
    [[nodiscard]] bool HasScene(int sceneIndex) const {
        return sceneSource != nullptr && sceneSource->Has(sceneIndex);
    }

    [[nodiscard]] RoutineScheduler& Routines() { return routines; }
    [[nodiscard]] const EngineSettings& Configuration() const { return settings; }

    // A press of the button on this object, dispatched in this frame's input stage (or the
    // next, when asked after it). Dropped when the object is no longer active by then.
    void QueuePress(SceneObject& buttonObject);
    void ScheduleDestroy(SceneObject& object, double delaySeconds);
    // An object moved to another parent: which body a collider belongs to follows the
    // hierarchy, and the collision world lives above this layer.
    void HierarchyChanged() { OnHierarchyChanged(); }

    // Runs the quit notice (once) to behaviours on active objects.
    void NotifyQuit();
    // Tells behaviours on active objects that the application went to the background.
    void NotifyBackground();

    // While paused, game time stands still: no physics steps, no OnFrame, no routine
    // resumes; input, presses, OnPausedFrame, the safe point and the outputs still run.
    // Resuming continues exactly where the pause began. A scene change ends a pause.
    void Pause(std::string_view reason = {});
    void Resume();
    [[nodiscard]] bool IsPaused() const { return paused; }

    [[nodiscard]] std::uint64_t FrameCount() const { return frameCount; }
    [[nodiscard]] bool InsidePhysicsStep() const { return insidePhysicsStep; }
    // How far, in steps, the clock has run past the last physics step: where drawing puts
    // objects between their last two steps.
    [[nodiscard]] float StepFraction() const;

    // Clock, read through Time.
    [[nodiscard]] double Now() const { return now; }
    [[nodiscard]] float ReportedFrameTime() const { return reportedFrameTime; }
    // Seconds of every frame run, paused or not: Now() with the pauses left in.
    [[nodiscard]] double RunSeconds() const { return runSeconds; }

protected:
    explicit Runtime(EngineSettings settings);
    virtual ~Runtime();

    // The systems above hear of a started scene (the collision world builds its bodies)
    // and of a changed hierarchy through these.
    virtual void OnSceneStarted() {}
    virtual void OnHierarchyChanged() {}

    enum class FrameStart { Running, Paused, WaitingForScene };
    // Starts the scene on the first frame, counts the frame and adds its time to the run.
    // Paused or waiting for a scene's files, the clock and every wait stand still.
    [[nodiscard]] FrameStart BeginFrame(double frameSeconds);
    // A physics step's frame: whole steps run while one fits the accumulated time, at most
    // the configured number a frame. Between Begin and End the reported frame time is one step.
    [[nodiscard]] bool PhysicsStepFits(int stepsSoFar) const;
    void BeginPhysicsStep();
    void RunPhysicsStepHooks();
    void ResumePhysicsStepRoutines();
    void EndPhysicsStep() { insidePhysicsStep = false; }
    // Past the cap the simulation falls behind rather than spiralling.
    void EndPhysicsSteps();
    void RunFirstFramesAndFrames();
    void ResumeFrameRoutines();
    void RunPausedFrameHooks();
    // Where the interface adds this frame's presses, dispatched in the order they came.
    [[nodiscard]] std::vector<ObjectHandle>& PendingPresses() { return pendingPresses; }
    // Each queued press whose object is still active goes to `press`: what a press does
    // belongs to the interface above.
    void DispatchPresses(void (*press)(SceneObject&));
    void RunSafePoint();

    EngineSettings settings;
    RoutineScheduler routines;
    std::unique_ptr<Scene> scene;

private:
    void StartScene();
    void ApplySceneChange();
    // True once the awaited scene's files are in, with the change made.
    [[nodiscard]] bool SceneWaitOver();

    struct PendingDestroy {
        ObjectHandle object;
        double due = 0.0;
    };

    ISceneSource* sceneSource = nullptr;
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<ObjectHandle> pendingPresses;
    std::vector<ObjectHandle> pressesThisFrame;
    int requestedScene = -1;
    int waitingScene = -1;
    SceneArrivedCheck sceneArrived = nullptr;
    std::string sceneChangeProblem;
    bool quitNoticeSent = false;
    bool insidePhysicsStep = false;
    bool paused = false;
    double runSeconds = 0.0;
    double now = 0.0;
    double accumulator = 0.0;
    float frameTime = 0.0f;
    float reportedFrameTime = 0.0f;
    std::uint64_t frameCount = 0;
    Runtime* previous = nullptr;
};
