#pragma once

#include "platform/core/Behaviour.h"

class SoundSource;
class VillainCannon;

// A charging whine that starts a little before each shot of the cannon, over the music.
class CannonChargeWarning final : public Behaviour {
public:
    VillainCannon* cannon = nullptr;
    SoundSource* sound = nullptr;
    float leadSeconds = 0.4f;

    void OnCreate() override;
    void OnFrame() override;

private:
    double warnedFor = -1.0;  // the shot time already announced
};
