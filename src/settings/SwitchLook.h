#pragma once

class SceneObject;

// An on/off switch drawn as two objects, exactly one of them shown.
struct SwitchLook {
    SceneObject* on = nullptr;
    SceneObject* off = nullptr;
};
