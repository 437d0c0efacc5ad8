#pragma once

#include "platform/core/Behaviour.h"

class ParticleEffect;

// Marks an object as an explosion; it only finds its particle effect.
class Explosion final : public Behaviour {
public:
    void OnFirstFrame() override;

private:
    ParticleEffect* particle = nullptr;
};
