#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class Missile;
class SoundSource;

// A beep that loops while the missile homes on the character, rising in pitch as it
// closes in, and goes on at its highest once the missile flies straight, until it has
// passed the character or is gone. It lowers the music while it sounds.
class MissileLockWarning final : public Behaviour {
public:
    Missile* missile = nullptr;
    SoundSource* sound = nullptr;
    float farDistance = 40.0f;  // the lowest pitch at or beyond this
    float lowPitch = 0.8f;
    float highPitch = 1.8f;

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    ObjectHandle target;
};
