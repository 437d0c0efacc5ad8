#pragma once

#include "hazards/Projectile.h"

class ParticleEffect;
class SceneObject;

// A pooled projectile that flies straight ahead, spinning about its long axis, for six
// seconds. A hit on the player explodes it (type 0) or swallows the player (type 1).
class Torpedo final : public Projectile {
public:
    int tipoDeTorpedo = 0;  // what a hit does: 0 explodes, 1 swallows, any other flies on
    float speed = 5.0f;
    float rotSpeed = 50.0f;
    SceneObject* torpedito = nullptr;  // the visible model ("little torpedo")
    ParticleEffect* particle = nullptr;

    void OnHitThePlayer() override;

private:
    [[nodiscard]] SceneObject* Model() const override { return torpedito; }
    [[nodiscard]] ParticleEffect* Effect() const override { return particle; }
    Routine Fly() override;
};
