#pragma once

#include "hazards/Projectile.h"

class ParticleEffect;
class SceneObject;

// A pooled projectile that homes on the character until it is close, then flies straight
// on, and destroys itself two seconds after launch.
class Missile final : public Projectile {
public:
    float speed = 5.0f;
    float minDistance = 10.0f;
    SceneObject* misilito = nullptr;  // the visible model ("little missile")
    ParticleEffect* particle = nullptr;
    RoutineHandle autodestruccion;  // the self-destruction two seconds after launch

    void OnHitThePlayer() override;

private:
    [[nodiscard]] SceneObject* Model() const override { return misilito; }
    [[nodiscard]] ParticleEffect* Effect() const override { return particle; }
    Routine Fly() override;
    void OnLaunched() override;
};
