#pragma once

#include "platform/core/Behaviour.h"

// Carries the player rig forward along world +Z.
class MoveAhead final : public Behaviour {
public:
    static constexpr float MaxSpeed = 120.0f;

    float speed = 0.0f;  // its scene value is also the base speed
    float baseSpeed = 0.0f;

    void OnFirstFrame() override;

    // One physics step of forward movement ("move ahead").
    void MoveAh();
    void ResetSpeed();
};
