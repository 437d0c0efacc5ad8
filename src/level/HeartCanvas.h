#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

class SceneObject;

// Shows the icons of chapter 1's three black hearts once they are stored; never hides one.
class HeartCanvas final : public Behaviour {
public:
    std::vector<SceneObject*> corazones;  // icons of black hearts 0, 1 and 2

    void OnFrame() override;
};
