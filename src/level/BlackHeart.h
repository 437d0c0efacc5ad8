#pragma once

#include "platform/core/Behaviour.h"
#include "player/ITouchedByPlayer.h"

class GData;
class GameManager;

// The level's hidden black heart. One already stored in the progress store leaves the
// level on its first frame and can no longer be put back by a respawn.
class BlackHeart final : public Behaviour, public ITouchedByPlayer {
public:
    GData* data = nullptr;
    GameManager* game = nullptr;
    float id = 0.0f;  // a whole number: the black-heart id of the level in the level table

    void OnCreate() override;
    void OnFirstFrame() override;
    // Found: its flag for the level, kept by the next checkpoint; the canvas shows it.
    void OnTouchedByPlayer() override;
};
