#pragma once

#include "platform/core/Behaviour.h"

// A trigger volume that fires its launcher (on its own object or an active child) each
// time the player enters it.
class TriggerSpawn final : public Behaviour {
public:
    void OnTriggerContact(Collider& other) override;

private:
    bool warnedNoLauncher = false;
};
