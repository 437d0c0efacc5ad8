#pragma once

#include "platform/core/Behaviour.h"

class Mine;
class SoundSource;

// A whistle while a thrown mine flies and a thud when it lands on its target point.
class MineWarning final : public Behaviour {
public:
    Mine* mine = nullptr;
    SoundSource* flight = nullptr;
    SoundSource* landing = nullptr;

    void OnEnable() override;
    void OnFrame() override;

private:
    bool landed = true;
};
