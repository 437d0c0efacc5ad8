#pragma once

#include <vector>

#include "menu/Botones.h"

class SceneObject;

// One chapter of the level select, not a level: its three level button sets and its
// secret-level marker.
struct Level {
    std::vector<Botones> level;
    SceneObject* secretLevel = nullptr;
    SceneObject* secretLevelFullClear = nullptr;
    SceneObject* secretLevelCronometro = nullptr;
};
