/*
 * Asks the current engine about the index, and answers false while no engine is current.
 */
#include "menu/SceneAvailability.h"

#include "platform/core/Engine.h"

bool SceneAvailability::Has(int sceneIndex) {
    return Engine::HasCurrent() && Engine::Current().HasScene(sceneIndex);
}
