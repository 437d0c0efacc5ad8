#pragma once

#include "platform/core/Behaviour.h"

class AudioMix;

// Keeps the scene's mix at the player's volumes: set when the scene loads, and followed each
// frame, so a change on the settings screen is heard at once.
class VolumeFromSettings final : public Behaviour {
public:
    AudioMix* mix = nullptr;

    void OnCreate() override;
    void OnFrame() override;
};
