#pragma once

class SceneObject;

// One level's button set in the level select. The scene fills it; the menu only switches
// these objects on and off.
struct Botones {
    SceneObject* botonesLevelLocked = nullptr;
    SceneObject* botonesLevelUnlocked = nullptr;
    SceneObject* completoTotalCorazon = nullptr;
    SceneObject* completoCorazonNegro = nullptr;
    SceneObject* completoTimeRace = nullptr;
};
