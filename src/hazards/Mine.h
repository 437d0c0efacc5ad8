#pragma once

#include "hazards/IHitPlayer.h"
#include "hazards/IPooledTorpedo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class ParticleEffect;

// A pooled mine that glides to the target point its launcher gives it, arriving after
// `velocidadMina` seconds whatever the distance, rests there and disappears.
class Mine final : public Behaviour, public IPooledTorpedo, public IHitPlayer {
public:
    SceneObject* minita = nullptr;
    ParticleEffect* particulas = nullptr;
    float velocidadMina = 0.75f;  // seconds to reach the target, not a speed
    ObjectHandle posObjetivo;     // kept across throws until a launcher sets a new one
    RoutineHandle movimiento;
    RoutineHandle hitPlayer;

    void OnDisable() override;

    void OnTorpedoSpawn() override;
    void SetearObjetivo(SceneObject* objetivo);
    void OnHitThePlayer() override;

private:
    Routine MoveMine();
    Routine Exploding();
    [[nodiscard]] bool HasTarget() const;
};
