#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Behaviour.h"

class SoundSource;

// Plays its sound each time the run records an event of the given kind ("finish",
// "black_heart"), in the frame it happens.
class EventJingle final : public Behaviour {
public:
    std::string eventKind;
    SoundSource* sound = nullptr;

    void OnEnable() override;
    void OnFrame() override;

private:
    std::size_t heard = 0;  // events already looked at
};
