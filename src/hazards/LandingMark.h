#pragma once

#include "platform/core/Behaviour.h"

class MinaSpawn;
class SceneObject;

// Shows a mark on the spot where a thrown mine will come down, from the moment its launcher
// fires (the villain winds up) until the mine is there, so the runner reads the spot before it
// fills.
class LandingMark final : public Behaviour {
public:
    MinaSpawn* launcher = nullptr;
    SceneObject* mark = nullptr;
    float flightSeconds = 0.75f;  // from the throw to the landing

    void OnEnable() override;
    void OnFrame() override;

private:
    void Show(bool shown);

    bool windingUp = false;
    double thrownAt = -1.0;  // game time of the throw while the mine is in the air
};
