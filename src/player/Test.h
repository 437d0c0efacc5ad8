#pragma once

#include "platform/core/Behaviour.h"

class Camera;

// A debug camera dolly: moves a camera along its own viewing axis while a mouse button is held:
// forwards with the primary button, backwards with the secondary one, a fixed distance per
// frame.
class Test final : public Behaviour {
public:
    Camera* camara = nullptr;  // the camera moved
    float velocity = 0.0f;     // units per frame, not scaled by the frame time

    void OnFrame() override;
};
