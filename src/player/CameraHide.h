#pragma once

#include "platform/core/Behaviour.h"

// Kept so that scenes which attach it still load; it has no effect.
class CameraHide final : public Behaviour {
public:
    void OnFirstFrame() override;
    void OnFrame() override;
};
