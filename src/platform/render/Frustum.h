#pragma once

#include <array>

#include <glm/glm.hpp>

// The six planes of a clip-space box (-w..w on every axis) taken back to world space.
class Frustum {
public:
    explicit Frustum(const glm::mat4& worldToClip);
    // False only when the box lies wholly outside one plane.
    [[nodiscard]] bool Intersects(glm::vec3 min, glm::vec3 max) const;
    [[nodiscard]] bool Contains(glm::vec3 point) const;

private:
    std::array<glm::vec4, 6> planes;
};
