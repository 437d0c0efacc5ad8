#pragma once

#include "platform/core/Behaviour.h"

// A trigger volume that draws every heart entering it towards itself while the magnet is
// switched on (or the scene enables it for development).
class Magnet final : public Behaviour {
public:
    float magnetForce = 0.0f;  // pull speed, units per second
    bool devMagnet = false;    // pulls even when the player has not switched the magnet on

    void OnTriggerContact(Collider& other) override;
};
