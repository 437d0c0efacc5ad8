#pragma once

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiLayout.h"

class Scene;
class InputState;

// Turns this frame's touches into button presses.
class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    // Appends the button objects pressed by touches that began this frame.
    void CollectPresses(Scene& scene, const InputState& input, std::vector<ObjectHandle>& out);

private:
    std::vector<UiElement> elements;  // kept between frames so a touch allocates nothing
};
