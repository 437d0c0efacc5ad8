#pragma once

#include "hazards/IHitPlayer.h"
#include "hazards/IPooledTorpedo.h"
#include "platform/core/Behaviour.h"

class CapsuleCollider;
class ParticleEffect;
class SceneObject;

// A pooled projectile that homes on the character until it is close, then flies straight
// on, and destroys itself two seconds after launch.
class Missile final : public Behaviour, public IPooledTorpedo, public IHitPlayer {
public:
    float speed = 5.0f;
    float minDistance = 10.0f;
    SceneObject* misilito = nullptr;
    ParticleEffect* particle = nullptr;
    RoutineHandle prop;
    RoutineHandle autodestruccion;
    RoutineHandle hitPlayer;

    void OnCreate() override;
    void OnDisable() override;

    void OnTorpedoSpawn() override;
    void OnHitThePlayer() override;
    Routine Explode();

private:
    Routine Propulsor();
    Routine Autodestruccion();

    CapsuleCollider* capsule = nullptr;
};
