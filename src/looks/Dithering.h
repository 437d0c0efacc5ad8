#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"

class Camera;
class Material;

// Tells its own object's material how far the object is from the main camera along the
// running axis, so the shader can fade it.
class Dithering final : public Behaviour {
public:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // Found once and kept while no camera stops being live: looking it up is a search by tag,
    // and every wall asks each frame.
    [[nodiscard]] const Camera* MainCamera();

    Material* _material = nullptr;
    int _distanceIndex = -1;
    const Camera* _camera = nullptr;
    std::uint64_t _cameraLiveEnds = 0;
};
