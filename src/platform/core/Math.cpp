#include "platform/core/Math.h"

#include <cmath>

namespace {

constexpr float Epsilon = 1e-6f;

}  // namespace

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    const float length = glm::length(axis);
    if (length < Epsilon)
        return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / length);
}

glm::quat QuatFromEuler(glm::vec3 eulerDegrees) {
    const glm::quat z = AngleAxis(eulerDegrees.z, glm::vec3(0, 0, 1));
    const glm::quat x = AngleAxis(eulerDegrees.x, glm::vec3(1, 0, 0));
    const glm::quat y = AngleAxis(eulerDegrees.y, glm::vec3(0, 1, 0));
    return glm::normalize(y * x * z);
}

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // fmod of a tiny negative number plus 360 rounds to exactly 360.
    if (wrapped >= 360.0f)
        wrapped -= 360.0f;
    return wrapped;
}

// For M = Ry * Rx * Rz: M[1][2] = -sin(x), M[0][2] = sin(y)cos(x), M[2][2] = cos(y)cos(x),
// M[1][0] = cos(x)sin(z), M[1][1] = cos(x)cos(z) (row, column).
glm::vec3 EulerFromQuat(glm::quat rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&m](int row, int column) { return m[column][row]; };
    const float sinX = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: only the sum of y and z is defined, so z takes 0.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return glm::vec3(WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
                     WrapDegrees(glm::degrees(z)));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::length(forward) < Epsilon)
        return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < Epsilon) {
        // Up parallel to forward: any perpendicular right will do, pick a stable one.
        r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance < Epsilon)
        return target;
    return current + delta / distance * maxDistance;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
