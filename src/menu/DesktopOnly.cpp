/*
 * Switches its own object off at creation when App::CanQuit says no.
 */
#include "menu/DesktopOnly.h"

#include "platform/core/App.h"
#include "platform/core/SceneObject.h"

void DesktopOnly::OnCreate() {
    if (!App::CanQuit())
        Object().SetActive(false);
}
