#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

// Lines and wire spheres drawn over the world for a while, as a debugging aid. Only shown
// when switched on (--debug-draw); while off, asking to draw costs nothing.
struct DebugShape {
    enum class Kind { Line, WireSphere };
    Kind kind = Kind::Line;
    glm::vec3 from{0.0f};  // the line's start, or the sphere's centre
    glm::vec3 to{0.0f};
    float radius = 0.0f;
    glm::vec4 color{1.0f, 0.0f, 0.0f, 1.0f};
    double until = 0.0;  // game time after which it goes
};

class DebugDraw {
public:
    static constexpr std::size_t Capacity = 2048;  // beyond this, new shapes are dropped

    // Kept for `seconds` of game time; 0 shows it in the current frame only.
    static void Line(glm::vec3 from, glm::vec3 to, glm::vec4 color, double seconds = 0.0);
    static void WireSphere(glm::vec3 center, float radius, glm::vec4 color, double seconds = 0.0);

    static void SetEnabled(bool enabled);
    [[nodiscard]] static bool IsEnabled();
    [[nodiscard]] static const std::vector<DebugShape>& Shapes();
    // Drops the shapes whose time is over; the engine calls it as each frame begins.
    static void Expire(double now);
    static void Clear();
};
