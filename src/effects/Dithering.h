#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class Camera;
class Material;

// Tells its own object's material how far the object is from the main camera along the
// running axis, so the shader can fade it.
class Dithering final : public Behaviour {
public:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // Found once and kept while the camera lives: looking it up is a search by tag.
    [[nodiscard]] const Camera* MainCamera();

    Material* _material = nullptr;
    int _distanceIndex = -1;
    const Camera* _camera = nullptr;
    ObjectHandle _cameraObject;
};
