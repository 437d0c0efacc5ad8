#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

class SceneObject;

// Steers the villain away from walls seen by four rays (right, left, up, down) and back
// to a centre point when none is seen.
class VillainMove final : public Behaviour {
public:
    std::vector<SceneObject*> origins = std::vector<SceneObject*>(4, nullptr);
    SceneObject* centro = nullptr;
    bool isRunning = false;
    float rayDist = 0.0f;
    float movSpeed = 0.0f;
    RoutineHandle rayCasting;

    void OnFirstFrame() override;

private:
    Routine WhileRayCasting();
    void MoveTo(SceneObject* bruh);
};
