#pragma once

#include <vector>

#include "menu/Level.h"

class SceneObject;

// Every chapter of the level select and the entries that open chapters 2 and 3.
struct BotonesList {
    std::vector<Level> capitulos;  // the chapters, in order
    SceneObject* chapter2Locked = nullptr;
    SceneObject* chapter2Unlocked = nullptr;
    SceneObject* chapter3Locked = nullptr;
    SceneObject* chapter3Unlocked = nullptr;
};
