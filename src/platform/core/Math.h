#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Geometry helpers shared by the engine and the game. Axes: +X right, +Y up, +Z forward.
// Euler angles are degrees, applied Z, then X, then Y.

[[nodiscard]] glm::quat QuatFromEuler(glm::vec3 eulerDegrees);
// Angles read back lie in [0, 360).
[[nodiscard]] glm::vec3 EulerFromQuat(glm::quat rotation);
[[nodiscard]] glm::quat AngleAxis(float degrees, glm::vec3 axis);
// A rotation whose forward (+Z) points along `forward`, with its up as close to `up` as possible.
[[nodiscard]] glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));
// Moves by at most maxDistance and never passes the target.
[[nodiscard]] glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance);
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
// Angle in [0, 360).
[[nodiscard]] float WrapDegrees(float degrees);
