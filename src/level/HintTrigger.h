#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

// A trigger volume that shows a hint on the interface for `seconds` the first time the
// character enters it, announcing what lies ahead.
class HintTrigger final : public Behaviour {
public:
    SceneObject* hint = nullptr;
    float seconds = 3.0f;

    void OnTriggerContact(Collider& other) override;

private:
    Routine ShowHint();

    bool hasShown = false;
};
