#pragma once

#include <string>
#include <vector>

#include "hazards/IShootObstacle.h"
#include "platform/core/Behaviour.h"

class SceneObject;

// The mine launcher ("mine spawn"): makes the villain throw one pooled mine at each target
// point, 1.25 seconds after the player enters the trigger volume.
class MinaSpawn final : public Behaviour, public IShootObstacle {
public:
    std::string theTag;                   // the pool the mines come from
    SceneObject* villain = nullptr;       // looked up at every firing
    std::vector<SceneObject*> objsMinas;  // the landing points, one mine each
    RoutineHandle lanzamiento;            // the throw in progress ("launch")

    void OnDisable() override;

    void OnTriggerShooter() override;

private:
    Routine SpawnMine();

    bool warnedNoVillain = false;
    bool warnedNotAMine = false;
};
