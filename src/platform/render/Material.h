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
    // 1: the mesh's vertex colours shade by half their brightness alone, so the hue is the colour's.
    float greyVertices = 0.0f;
    bool unlit = false;   // variant UNLIT
    bool dither = false;  // variant DITHER: fades by "_Distance"

    Material() { properties.reserve(2); }  // the usual few never regrow the list in play

    void SetFloat(std::string_view name, float value);
    // A property's place, for code that sets it every frame; -1 when it has none. Places
    // stay valid: properties are only ever added.
    [[nodiscard]] int FloatIndex(std::string_view name) const;
    void SetFloatAt(int index, float value) { properties[static_cast<std::size_t>(index)].value = value; }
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
