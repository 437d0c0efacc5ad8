#include "player/RotateAxisZ.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "player/Detector.h"
#include "player/MoveAhead.h"
#include "progress/GData.h"

void RotateAxisZ::OnCreate() {
    forward = Object().GetComponent<MoveAhead>();
    if (center == nullptr)
        Log::Error("player", Object().Path(), "#RotateAxisZ: no center; turning about the origin");
}

void RotateAxisZ::Move() {
    // A negative scene value must not invert the bounds.
    const float limit = std::fabs(maxSpeed);
    speed = std::clamp(speed, -limit, limit);
    const glm::vec3 axisPoint = center != nullptr ? center->Position() : glm::vec3(0.0f);
    Object().RotateAround(axisPoint, glm::vec3(0.0f, 0.0f, 1.0f), speed * Time::PhysicsStep());

    const bool left = Detector::izquierdaBool;
    const bool right = Detector::derechaBool;
    if (left)
        speed -= Time::PhysicsStep() * rotSpeed;
    if (right)
        speed += Time::PhysicsStep() * rotSpeed;
    // The boost reads the frame time as the engine reports it now: the step time inside a
    // physics step, the frame's time in the step that runs inside PlayerStart.
    if ((left || right) && GData::canBoost && forward != nullptr) {
        forward->speed += Time::Frame() * modificadorDeVel;
    }
}

void RotateAxisZ::ResetSpeed() {
    speed = 0.0f;
}
