#pragma once

#include "platform/core/Behaviour.h"

class Material;

// Tells its own object's material how far the object is from the main camera along the
// running axis, so the shader can fade it.
class Dithering final : public Behaviour {
public:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Material* _material = nullptr;
};
