#pragma once

class SceneObject;
class TextLabel;

// One level's button set in the level select. The scene fills it; the menu only switches
// these objects on and off.
struct Botones {
    SceneObject* botonesLevelLocked = nullptr;
    SceneObject* botonesLevelUnlocked = nullptr;
    SceneObject* completoTotalCorazon = nullptr;
    SceneObject* completoCorazonNegro = nullptr;
    SceneObject* completoTimeRace = nullptr;
    TextLabel* bestTime = nullptr;    // the fastest finish, empty before one
    TextLabel* mostHearts = nullptr;  // the most pink hearts of one finish, empty before one
};
