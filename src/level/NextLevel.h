#pragma once

#include "platform/core/Behaviour.h"

class SceneObject;

// A trigger kept for scenes that place it; it has no effect (the finish line ends a level).
class NextLevel final : public Behaviour {
public:
    SceneObject* canvas = nullptr;

    void OnTriggerContact(Collider& other) override;
};
