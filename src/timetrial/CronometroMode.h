#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "timetrial/GhostRecorder.h"
#include "timetrial/GhostRunner.h"

class GData;
class Scene;
class SceneObject;
class TextLabel;

// The time-trial timer, on the object named "Modo Cronometro". It counts up from its first
// frame, stands still while either canvas is shown, and shows this level's recorded time. From
// its first frame it records the run as a ghost and, unless the settings switch ghosts off,
// replays the level's best run beside it.
class CronometroMode final : public Behaviour {
public:
    TextLabel* timer = nullptr;
    TextLabel* bestTimer = nullptr;
    SceneObject* canvas1 = nullptr;
    SceneObject* canvas2 = nullptr;
    Scene* scene = nullptr;
    float startTime = 0.0f;  // the run's time, read when the level's results are recorded
    float minutes = 0.0f;    // of the recorded time
    float seconds = 0.0f;
    GData* data = nullptr;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    void Setimer();
    // The runner crossed the finish in the physics step under way.
    void RunnerFinished();
    // This trial as a ghost finishing at `time`; empty when it was not recorded whole.
    [[nodiscard]] GhostRun RecordedRun(float time) const;
    [[nodiscard]] const GhostRunner& Ghost() const { return ghost; }

private:
    void ShowTimer();

    // What the timer label shows now, so it is rewritten only when a second passes.
    double shownMinutes = -1.0;
    double shownSeconds = -1.0;

    GhostRecorder recorder;
    GhostRunner ghost;
    std::int32_t stepsTaken = 0;
};
