#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"

class Camera;
class Material;

// Tells its own object's material how far the object is from the main camera along the
// running axis, so the shader can fade it.
//
// A level has hundreds of walls, so one pass does them all: a scene's walls are one list in
// creation order, and only the first of them stays in the frame pass, working the whole list
// at its turn. Nothing runs between the walls' turns, so each sees the camera where it would
// have at its own.
class Dithering final : public Behaviour {
public:
    ~Dithering() override;
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    // The walls one pass works, one list per scene.
    struct Walls;

private:
    void Fade(float cameraZ);
    [[gnu::noinline]] void FirstFade(float distance);
    void Join();
    void Leave();

    Material* _material = nullptr;
    int _distanceIndex = -1;
    Walls* _walls = nullptr;  // the list this wall is in, while it is in one
};
