#pragma once

#include "platform/core/Behaviour.h"

class Mine;
class SoundSource;

// A whistle while a thrown mine flies and a thud when it lands on its target point, both
// over the music.
class MineWarning final : public Behaviour {
public:
    Mine* mine = nullptr;
    SoundSource* flight = nullptr;
    SoundSource* landing = nullptr;

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    bool landed = true;
};
