#pragma once

#include "platform/core/Behaviour.h"

class Scene;
class SceneObject;

// The reduced end-of-level dialog ("button test", a name that stayed): only the last level of a
// chapter whose row offers the kiss (chapter 1's), only the kiss button.
class pruebaboton final : public Behaviour {
public:
    Scene* scene = nullptr;
    SceneObject* kissBut = nullptr;
    bool finalLevel = false;

    void OnCreate() override;

    void ActivateDialog();
    void BlackHeart();
};
