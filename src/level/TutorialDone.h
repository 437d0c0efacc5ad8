#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class GData;
class TutorialSteps;

// Shows the tutorial overlay on a first run of level 1 until it is done, then records and saves
// that. Done is when `steps` are all done; without steps, when the player has steered and the
// overlay has been up for `seconds`.
class TutorialDone final : public Behaviour {
public:
    SceneObject* canvas = nullptr;  // the tutorial overlay
    GData* data = nullptr;
    bool level = false;
    float seconds = 4.0f;  // the shortest time shown: the fade-in and a few seconds to read
    TutorialSteps* steps = nullptr;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Finish();

    // The overlay is destroyed here, so it is reached only through a handle afterwards.
    ObjectHandle overlay;
    double shownAt = 0.0;
    bool hasSteered = false;
};
