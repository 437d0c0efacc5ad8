#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class GData;

// Shows the tutorial overlay until the character first reaches this trigger, then
// records and saves that the tutorial is done.
class TutorialDone final : public Behaviour {
public:
    SceneObject* canvas = nullptr;  // the tutorial overlay
    GData* data = nullptr;
    bool level = false;

    void OnFirstFrame() override;
    void OnTriggerContact(Collider& other) override;

private:
    // The overlay is destroyed here, so it is reached only through a handle afterwards.
    ObjectHandle overlay;
};
