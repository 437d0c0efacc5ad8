#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

class SceneObject;

// Steers the villain away from walls seen by four rays (right, left, up, down) and back
// to a centre point when none is seen.
class VillainMove final : public Behaviour {
public:
    std::vector<SceneObject*> origins = std::vector<SceneObject*>(4, nullptr);
    SceneObject* centro = nullptr;  // where the villain goes back to when no wall is seen ("centre")
    bool isRunning = false;
    float rayDist = 0.0f;
    float movSpeed = 0.0f;
    RoutineHandle rayCasting;

    void OnFirstFrame() override;

private:
    Routine WhileRayCasting();
    // Steers towards `bruh`, the object whose position is the goal.
    void MoveTo(SceneObject* bruh);
};
