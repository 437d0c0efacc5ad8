#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

class SceneObject;

// Keeps the camera at a fixed offset from the object named "PivotCamera", following its
// position and never its rotation, so the view does not roll with the rig.
class FollowCamera final : public Behaviour {
public:
    SceneObject* player = nullptr;  // replaced on the first frame by "PivotCamera"
    glm::vec3 offset{0.0f};

    void OnFirstFrame() override;
    void OnFrame() override;
};
