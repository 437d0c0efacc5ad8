#pragma once

#include <string>
#include <vector>

#include "hazards/IShootObstacle.h"
#include "platform/core/Behaviour.h"

class SceneObject;

// Fires one pooled projectile from each launch point, all in the same frame.
class SpawnTorpedos final : public Behaviour, public IShootObstacle {
public:
    std::string theTag;
    std::vector<SceneObject*> spawnPoints;

    void OnTriggerShooter() override;
    void ShootTorpedos();
};
