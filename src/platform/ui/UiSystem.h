#pragma once

#include <vector>

#include "platform/core/SceneObject.h"

class Scene;
class InputState;

// Turns this frame's touches into button presses.
class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    // Appends the button objects pressed by touches that began this frame.
    void CollectPresses(Scene& scene, const InputState& input, std::vector<ObjectHandle>& out);
};
