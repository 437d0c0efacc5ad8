#pragma once

#include "platform/core/Behaviour.h"

class MoveAhead;
class SceneObject;

// Turns the player rig about the level axis, a line parallel to world Z through `center`.
// Negative lateral speeds turn towards the left steering side, positive to the right.
class RotateAxisZ final : public Behaviour {
public:
    float rotSpeed = 0.0f;  // degrees per second per second while a steering flag is set
    float maxSpeed = 0.0f;  // degrees per second
    float speed = 0.0f;     // degrees per second
    SceneObject* center = nullptr;
    float modificadorDeVel = 0.0f;  // forward boost while steering, units per second per second

    void OnCreate() override;

    // One physics step of lateral movement; the flags change the speeds for later steps.
    void Move();
    void ResetSpeed();

private:
    MoveAhead* forward = nullptr;
};
