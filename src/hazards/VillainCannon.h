#pragma once

#include <string>

#include <glm/glm.hpp>

#include "hazards/IShootObstacle.h"
#include "platform/core/Behaviour.h"

class SceneObject;

// Shows a cannon, backs it away while circling it about an axis, fires a fixed number of
// pooled shots from it, then puts it back and hides it. The behaviour's own object stays
// active so its trigger volume and the level controller can still reach it.
class VillainCannon final : public Behaviour, public IShootObstacle {
public:
    SceneObject* cannon = nullptr;
    float canonSpeed = 5.0f;     // backing-away speed, units per second
    float rotSpeed = 60.0f;      // circling speed about `eje`, degrees per second
    SceneObject* eje = nullptr;  // the axis circled ("axis"): its position and forward
    glm::vec3 originalPos{0.0f};
    glm::vec3 originalRot{0.0f};
    int shotsFired = 4;     // shots to fire per sequence
    float fireRate = 0.5f;  // seconds between shots
    std::string theTag;     // the pool the shots come from
    bool isActive = false;
    bool hasActivated = false;
    RoutineHandle movement;
    RoutineHandle shoot;

    void OnDisable() override;

    void OnTriggerShooter() override;
    // Stops the sequence and, once the cannon has fired, puts it back and hides it.
    void EndCanon();
    // Game time of the coming shot; negative when none is due.
    [[nodiscard]] double NextShotAt() const { return nextShotAt; }

private:
    void StartCanon();
    // Stops the sequence at once ("forced stop").
    void StopForzado();
    Routine Moving();
    Routine Shooting();

    double nextShotAt = -1.0;
};
