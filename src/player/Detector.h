#pragma once

#include "platform/core/Behaviour.h"

class MoveAhead;
class RotateAxisZ;

// The steering input: turns touches on either half of the display and the keys A and D into two
// latched steering flags, published once per frame for the lateral movement.
class Detector final : public Behaviour {
public:
    bool izquierda = false;  // the left side is chosen
    bool derecha = false;    // the right side is chosen
    float reductor = 1.0f;   // divisor of the forward speed when a key changes the side

    // The chosen side as published once a frame for the lateral movement.
    static inline bool izquierdaBool = false;
    static inline bool derechaBool = false;
    static inline bool isRunning = false;

    float screenCenterX = 0.0f;
    RotateAxisZ* dSpeed = nullptr;
    MoveAhead* mSpeed = nullptr;

    void OnFirstFrame() override;
    void OnFrame() override;

    static void StopThis();
    static void RestartThis();

private:
    void TouchRule();
    void KeyRule();
    // A change of side reverses the lateral drift and keeps a third of it.
    void ReverseLateral();
};
