#pragma once

#include "platform/core/Behaviour.h"
#include "player/ITouchedByPlayer.h"

class SceneObject;
class SoundSource;

// A trigger across the level: the character passing it moves the respawn point to
// `resPoint` and keeps the heart count of that moment; the checkpoint then goes away.
class CheckPoint final : public Behaviour, public ITouchedByPlayer {
public:
    SceneObject* resPoint = nullptr;  // must lie outside this object: it outlives it
    SoundSource* audioClip = nullptr;

    void OnTriggerContact(Collider& other) override;
    // A black heart found since the last checkpoint is kept from here on.
    void OnTouchedByPlayer() override;

private:
    // What crossing does: the respawn point, the heart count, the sound.
    void CheckPointStuff();
};
