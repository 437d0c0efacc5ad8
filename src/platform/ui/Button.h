#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

// A control that a touch, a click or a script's `press` presses. Its bindings are scene
// data: each names a component and one of its registered operations, with an argument.
class Button : public Component {
public:
    struct Binding {
        std::function<void()> invoke;  // built once at load, never per frame
        std::string description;       // "Room/Lamp#Switch.Toggle", for logs
    };
    std::vector<Binding> onPress;
    bool interactable = true;

    // Runs the bindings in order.
    void Press();
};
