#include "menu/MenuScreens.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void MenuScreens::Show(std::string screen) {
    SceneObject* shown = Object().FindChild(screen);
    if (shown == nullptr) {
        // A misspelt screen must not leave the player on an empty menu.
        Log::Error("menu", Object().Path(), "#MenuScreens: no screen named \"", screen, "\"");
        return;
    }
    for (SceneObject* child : Object().Children()) {
        if (child->IsActiveSelf() && child != shown)
            previous = child;
    }
    ShowOnly(*shown);
}

void MenuScreens::ShowPrevious() {
    if (previous != nullptr)
        ShowOnly(*previous);
}

void MenuScreens::ShowOnly(SceneObject& shown) {
    // Hide first, so the screen that is left is disabled before the next one is enabled.
    for (SceneObject* child : Object().Children()) {
        if (child != &shown)
            child->SetActive(false);
    }
    shown.SetActive(true);
}
