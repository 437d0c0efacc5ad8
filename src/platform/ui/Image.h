#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

// A filled shape covering its rect: a (rounded) rectangle, or one of the interface shader's icons, with
// an optional texture (a PNG under the assets folder) multiplied in.
class Image : public Component {
public:
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;   // reference pixels
    std::string shape = "rect";  // one of the names in assets/shaders/shapes.json
    std::string texture;         // e.g. "textures/logo.png"; empty for none
    glm::vec4 outlineColor{0.0f};
    float outlineWidth = 0.0f;    // reference pixels; 0 for none
    bool preserveAspect = false;  // icons keep their shape in a wide rect
    bool raycastTarget = true;    // takes touches, so buttons under it are not pressed
};
