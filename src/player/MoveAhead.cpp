/*
 * Holds speed between the base value captured on the first frame and MaxSpeed, then moves the rig
 * by one physics step.
 */
#include "player/MoveAhead.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

void MoveAhead::OnFirstFrame() {
    baseSpeed = speed;
}

void MoveAhead::MoveAh() {
    if (speed < baseSpeed) {
        speed = baseSpeed;
    } else if (speed > MaxSpeed) {
        speed = MaxSpeed;
    }
    Object().Translate(glm::vec3(0.0f, 0.0f, speed * Time::PhysicsStep()), Space::World);
}

void MoveAhead::ResetSpeed() {
    speed = baseSpeed;
}
