#pragma once

#include "hazards/IHitPlayer.h"
#include "hazards/IPooledTorpedo.h"
#include "platform/core/Behaviour.h"

class CapsuleCollider;
class ParticleEffect;
class SceneObject;

// A pooled projectile that flies straight ahead, spinning about its long axis, for six
// seconds. A hit on the player explodes it (type 0) or swallows the player (type 1).
class Torpedo final : public Behaviour, public IPooledTorpedo, public IHitPlayer {
public:
    int tipoDeTorpedo = 0;
    float speed = 5.0f;
    float rotSpeed = 50.0f;
    SceneObject* torpedito = nullptr;
    ParticleEffect* particle = nullptr;
    RoutineHandle prop;
    RoutineHandle hitPlayer;

    void OnCreate() override;
    void OnDisable() override;

    void OnTorpedoSpawn() override;
    void OnHitThePlayer() override;
    Routine Explode();

private:
    Routine Propulsion();

    CapsuleCollider* capsule = nullptr;
};
