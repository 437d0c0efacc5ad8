#include "timetrial/GhostBody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "player/MoveAhead.h"

// Mirrors MoveAhead::MoveAh then RotateAxisZ::Move, in that order, operation for operation.
void GhostBody::Step(SceneObject& object) {
    if (!running)
        return;
    if (forward < baseSpeed) {
        forward = baseSpeed;
    } else if (forward > MoveAhead::MaxSpeed) {
        forward = MoveAhead::MaxSpeed;
    }
    object.Translate(glm::vec3(0.0f, 0.0f, forward * Time::PhysicsStep()), Space::World);

    const float limit = std::fabs(maxSpeed);
    lateral = std::clamp(lateral, -limit, limit);
    const glm::vec3 axisPoint = center != nullptr ? center->Position() : glm::vec3(0.0f);
    object.RotateAround(axisPoint, glm::vec3(0.0f, 0.0f, 1.0f), lateral * Time::PhysicsStep());
    if (left)
        lateral -= Time::PhysicsStep() * rotSpeed;
    if (right)
        lateral += Time::PhysicsStep() * rotSpeed;
    if ((left || right) && boost)
        forward += Time::Frame() * boostGain;
}
