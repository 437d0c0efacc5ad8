#pragma once

#include <cstddef>
#include <cstdint>

#include "progress/GhostRun.h"
#include "timetrial/GhostBody.h"

class Scene;
class SceneObject;

// A translucent runner that replays a level's best time trial beside the player's, step for
// step from the trial's start: the recorded changes and the runner's own rules put it where
// the best run was at every step.
class GhostRunner {
public:
    static constexpr float Opacity = 0.4f;

    // Builds the translucent figure from the runner's rig; false without a rig or a run.
    bool Start(Scene& scene, const GhostRun& best, SceneObject& rig);
    void Step(std::int32_t step);
    [[nodiscard]] bool Running() const { return object != nullptr && !finished; }
    [[nodiscard]] bool Finished() const { return finished; }
    // The ghost's root, null before a start.
    [[nodiscard]] const SceneObject* Body() const { return object; }

private:
    GhostRun run;
    std::size_t next = 0;
    GhostBody body;
    SceneObject* object = nullptr;
    bool finished = false;
};
