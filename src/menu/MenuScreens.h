#pragma once

#include <string>

#include "platform/core/Behaviour.h"

// The menu's screens are the children of this behaviour's object; controls show one by name
// and every other one hides, so exactly one screen takes presses.
class MenuScreens final : public Behaviour {
public:
    void Show(std::string screen);
    // The screen that was shown before the last Show, as when a level it opened is refused.
    void ShowPrevious();

private:
    void ShowOnly(SceneObject& shown);

    SceneObject* previous = nullptr;
};
