#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "player/ITouchedByPlayer.h"

// The time-trial ring ("stopwatch"), not the timer: touched by the character, it switches the
// level to time-trial mode (timer shown, `contador` hidden, checkpoints off) and removes
// itself.
class Cronometro final : public Behaviour, public ITouchedByPlayer {
public:
    std::vector<SceneObject*> checkpoints;
    SceneObject* cronometro = nullptr;  // the timer display
    SceneObject* contador = nullptr;    // the display that the mode hides

    void OnCreate() override;
    void OnTouchedByPlayer() override;

    void CronoMode();

private:
    // Crossed checkpoints destroy themselves, so they are reached through handles.
    std::vector<ObjectHandle> checkpointHandles;
};
