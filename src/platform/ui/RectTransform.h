#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

// Where an interface element sits inside its parent's rectangle. Coordinates have their
// origin at the top-left, y down, like touches. The anchors are fractions of the parent
// (0,0 top-left, 1,1 bottom-right); `size` is added to the anchors' span and `position`
// moves the pivot away from the anchors' point, both in reference pixels of the canvas.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    float scale = 1.0f;  // around the pivot, for pops and pulses
    // A backdrop: where its rectangle meets an edge of the safe area it is drawn on out to the
    // display's edge, under a status bar or a notch; its children stay inside.
    bool coversInsets = false;
};

// A rectangle in display pixels, top-left origin.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    [[nodiscard]] bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    [[nodiscard]] glm::vec2 Size() const { return max - min; }
};

// The child's rectangle inside `parent`, `unit` display pixels per reference pixel.
[[nodiscard]] ScreenRect LayoutRect(const RectTransform& rect, const ScreenRect& parent, float unit);
