#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

class SceneObject;

// Keeps the camera at a fixed offset from the object named "PivotCamera", following its
// position and never its rotation, so the view does not roll with the rig. On windows
// narrower than the levels' own shape it keeps their width in view, so the runner stays
// wholly on screen at every angle round the tube.
class FollowCamera final : public Behaviour {
public:
    // The window shape (width over height) the levels' cameras are placed for.
    static constexpr float LevelAspect = 540.0f / 960.0f;

    SceneObject* player = nullptr;  // replaced on the first frame by "PivotCamera"
    glm::vec3 offset{0.0f};

    void OnFirstFrame() override;
    void OnFrame() override;
};
