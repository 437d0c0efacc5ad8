#include "menu/SceneAvailability.h"

#include "platform/engine/Engine.h"

bool SceneAvailability::Has(int sceneIndex) {
    return Engine::HasCurrent() && Engine::Current().HasScene(sceneIndex);
}
