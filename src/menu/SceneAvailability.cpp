#include "menu/SceneAvailability.h"

bool SceneAvailability::Has(int /*sceneIndex*/) {
    return true;
}
