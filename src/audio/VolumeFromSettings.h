#pragma once

#include "platform/core/Behaviour.h"

class AudioMix;

// Sets the scene's mix volumes from the player's settings file when the scene loads.
class VolumeFromSettings final : public Behaviour {
public:
    AudioMix* mix = nullptr;

    void OnCreate() override;
};
