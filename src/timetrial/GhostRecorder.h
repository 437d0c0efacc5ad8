#pragma once

#include <cstdint>

#include "progress/GhostRun.h"
#include "timetrial/GhostBody.h"

class MoveAhead;
class PlayerComponent;
class RotateAxisZ;
class Scene;
class SceneObject;

// Records a time trial as its ghost: at each physics step, before the runner moves, what in
// the runner differs from the runner's rules applied to the run so far. A run with no deaths
// is its steering changes and little else.
class GhostRecorder {
public:
    // From the runner's rig as it is now; false (and nothing recorded) without one.
    bool Start(Scene& scene, SceneObject& rig);
    void Sample(std::int32_t step);
    // The runner crossed the finish in that step; the run is complete.
    void Finish(std::int32_t step, float time);
    // A complete run that fitted the bounds.
    [[nodiscard]] bool HasRun() const { return started && !overflowed && !run.Empty(); }
    [[nodiscard]] const GhostRun& Run() const { return run; }

private:
    void Add(const GhostChange& change);
    // Each notes, at the run's first step and wherever the rules alone would differ, what the
    // runner has: its pose, then what drives it (running, steering sides, speeds).
    void NotePose(std::int32_t step, bool first);
    void NoteDrive(std::int32_t step, bool first);

    SceneObject* rig = nullptr;
    SceneObject* model = nullptr;  // hidden: where the rules alone put the runner
    MoveAhead* move = nullptr;
    RotateAxisZ* turn = nullptr;
    PlayerComponent* player = nullptr;
    GhostBody body;
    GhostRun run;
    bool started = false;
    bool overflowed = false;
};
