#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"

class PhysicsWorld;
class InputState;
class UiSystem;
class MeshLibrary;
class RenderPipeline;
struct LiveLists;
class Engine;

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

// Something that turns a finished frame into pictures or sound (renderer, mixer).
class IFrameOutput {
public:
    virtual ~IFrameOutput() = default;
    virtual void Present(Engine& engine) = 0;
};

// One engine per program (one per test). It owns the active scene, the clock, the
// routines, the collision world and the input state, and runs the frame.
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static bool HasCurrent();

    // One displayed frame: clock, physics steps, input and presses, first-frame and
    // per-frame hooks, routines, safe point (destructions, scene change), outputs.
    void Frame(double frameSeconds);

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

    [[nodiscard]] PhysicsWorld& Physics() { return *physics; }
    [[nodiscard]] InputState& Input() { return *input; }
    [[nodiscard]] UiSystem& Ui() { return *ui; }
    [[nodiscard]] MeshLibrary& Meshes() { return *meshes; }
    [[nodiscard]] LiveLists& Live() { return *live; }
    [[nodiscard]] RenderPipeline& Pipeline() { return *pipeline; }
    [[nodiscard]] RoutineScheduler& Routines() { return routines; }
    [[nodiscard]] const EngineSettings& Configuration() const { return settings; }

    void AddOutput(IFrameOutput& output);
    void RemoveOutput(IFrameOutput& output);

    // A press of the button on this object, dispatched in this frame's input stage (or the
    // next, when asked after it). Dropped when the object is no longer active by then.
    void QueuePress(SceneObject& buttonObject);
    void ScheduleDestroy(SceneObject& object, double delaySeconds);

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

private:
    void RunPhysicsSteps();
    void RunFirstFramesAndFrames();
    void RunSafePoint();
    void ApplySceneChange();
    [[nodiscard]] bool SceneWaitOver();
    void DispatchPresses();
    void RunPausedFrame();
    void PresentOutputs();

    struct PendingDestroy {
        ObjectHandle object;
        double due = 0.0;
    };

    EngineSettings settings;
    RoutineScheduler routines;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<InputState> input;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<MeshLibrary> meshes;
    std::unique_ptr<LiveLists> live;
    std::unique_ptr<RenderPipeline> pipeline;
    ISceneSource* sceneSource = nullptr;
    std::vector<IFrameOutput*> outputs;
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
    Engine* previous = nullptr;
};
