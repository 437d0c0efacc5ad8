#pragma once

#include "platform/core/Behaviour.h"

class SoundSource;

// Sounds when its pooled projectile is handed out, so a volley is heard as it leaves, over
// the music.
class LaunchWarning final : public Behaviour {
public:
    SoundSource* sound = nullptr;

    void OnCreate() override;
    void OnEnable() override;
};
