#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

// What a mesh renderer draws with: a colour, a few switches that select shader variants,
// and named float properties the shaders read ("_Distance", "_DitherNear"…).
class Material {
public:
    glm::vec4 color{1.0f};
    float emission = 0.0f;  // 0 lit by the scene, 1 fully self-lit
    bool unlit = false;     // variant UNLIT
    bool dither = false;    // variant DITHER: fades by "_Distance"

    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0.0f) const;
    [[nodiscard]] bool HasFloat(std::string_view name) const;
    [[nodiscard]] bool IsTransparent() const { return color.a < 0.999f; }

private:
    struct Property {
        std::string name;
        float value = 0.0f;
    };
    std::vector<Property> properties;
};
