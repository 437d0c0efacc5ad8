#pragma once

#include "platform/core/Behaviour.h"

class SceneObject;

// With the "Keep the runner at the bottom" setting on, the main camera is drawn
// rolled with the runner's rig, so the runner stays at the bottom of the screen and the left
// half always sends it screen-left. Only drawing changes: the camera's transform, and so every
// run and report, stay as they are.
class KeepRunnerAtBottom final : public Behaviour {
public:
    SceneObject* rig = nullptr;  // the player rig, which turns about the level axis

    void OnFrame() override;
    // The setting can change on the settings screen over the pause.
    void OnPausedFrame() override;

private:
    void Follow();
};
