#pragma once

#include <array>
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
    // The touch of this id began on a live button in this frame: it pressed the button and
    // means nothing to the game beneath.
    [[nodiscard]] bool TookTouch(int touchId) const;

private:
    std::vector<UiElement> elements;  // kept between frames so a touch allocates nothing
    static constexpr std::size_t MaxTakenTouches = 8;
    std::array<int, MaxTakenTouches> takenTouches{};
    std::size_t takenCount = 0;
};
