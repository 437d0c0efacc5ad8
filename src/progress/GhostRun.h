#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// What changed in the runner at one physics step of a time trial, counted from the trial's
// first step: the steering sides, the speeds, the pose (a respawn) or whether it runs. The
// game is deterministic, so these and the runner's own rules are the whole run.
struct GhostChange {
    enum class Kind : std::uint8_t { Steer, Speeds, Pose, Running };
    std::int32_t step = 0;
    Kind kind = Kind::Steer;
    bool left = false;
    bool right = false;
    bool running = false;
    float forward = 0.0f;
    float lateral = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The best time trial of a level, as its ghost replays it.
struct GhostRun {
    // A run of more changes or steps is not kept: the file stays small (under 60 KB a
    // level) and a ghost never grows with a run left going.
    static constexpr std::size_t MaxChanges = 1024;
    static constexpr std::int32_t MaxSteps = 50 * 60 * 20;

    std::vector<GhostChange> changes;  // in step order
    std::int32_t finishStep = 0;       // the step the runner crossed the finish; 0 is no ghost
    float time = 0.0f;                 // the trial's time at the finish
    bool boost = false;                // the speed boost was on

    [[nodiscard]] bool Empty() const { return finishStep <= 0 || changes.empty(); }
};
