#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

class SoundSource;

// Lowers the music while any of the given screens shows (the level's results and death
// screens), and brings it back when they close. The mixer glides between the two.
class MusicDucker final : public Behaviour {
public:
    SoundSource* music = nullptr;
    std::vector<SceneObject*> screens;
    float volume = 1.0f;
    float loweredVolume = 0.35f;

    void OnFrame() override;
};
