#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

// An interface text whose string the game sets.
class TextLabel : public Component {
public:
    std::string text;
    float fontSize = 32.0f;  // pixels at the reference height of the canvas
    glm::vec4 color{1.0f};
    int align = 0;                                   // -1 left, 0 centre, 1 right
    int verticalAlign = 0;                           // -1 top, 0 middle, 1 bottom of its rect
    bool wrap = false;                               // break lines at the rect's width ("\n" always breaks)
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.45f};  // drop shadow; alpha 0 for none

    void SetText(std::string value) { text = std::move(value); }
    [[nodiscard]] const std::string& Text() const { return text; }
};
