#pragma once

#include <vector>

#include "menu/Botones.h"

class SceneObject;

// One chapter of the level select, not a level: its level button sets, its secret-level marker,
// and its entry on the chapter select.
struct Level {
    std::vector<Botones> level;
    SceneObject* secretLevel = nullptr;
    SceneObject* secretLevelFullClear = nullptr;
    SceneObject* secretLevelCronometro = nullptr;
    // The entry's look while the chapter is shut and its button once open; none for a chapter
    // open from the start.
    SceneObject* lockedEntry = nullptr;
    SceneObject* openEntry = nullptr;
};
