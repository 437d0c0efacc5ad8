#pragma once

#include "hazards/Projectile.h"
#include "platform/core/SceneObject.h"

class ParticleEffect;

// A pooled mine that glides to the target point its launcher gives it, arriving after
// `velocidadMina` seconds whatever the distance, rests there and disappears.
class Mine final : public Projectile {
public:
    SceneObject* minita = nullptr;         // the visible model ("little mine")
    ParticleEffect* particulas = nullptr;  // the explosion's particles
    float velocidadMina = 0.75f;           // seconds to reach the target, not a speed
    ObjectHandle posObjetivo;              // kept across throws until a launcher sets a new one

    // Gives the mine its landing point ("set target").
    void SetearObjetivo(SceneObject* objetivo);
    void OnHitThePlayer() override;

private:
    [[nodiscard]] SceneObject* Model() const override { return minita; }
    [[nodiscard]] ParticleEffect* Effect() const override { return particulas; }
    Routine Fly() override;
    // A mine rests where it landed and goes within seconds of its throw; the level
    // controller's clearing leaves it.
    [[nodiscard]] bool EndsByItself() const override { return true; }
    [[nodiscard]] bool HasTarget() const;
};
