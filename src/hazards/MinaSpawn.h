#pragma once

#include <string>
#include <vector>

#include "hazards/IShootObstacle.h"
#include "platform/core/Behaviour.h"

class SceneObject;

// Makes the villain throw one pooled mine at each target point, 1.25 seconds after the
// player enters the trigger volume.
class MinaSpawn final : public Behaviour, public IShootObstacle {
public:
    std::string theTag;
    SceneObject* villain = nullptr;  // looked up at every firing
    std::vector<SceneObject*> objsMinas;
    RoutineHandle lanzamiento;

    void OnDisable() override;

    void OnTriggerShooter() override;

private:
    Routine SpawnMine();

    bool warnedNoVillain = false;
    bool warnedNotAMine = false;
};
