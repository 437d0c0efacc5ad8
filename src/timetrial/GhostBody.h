#pragma once

#include <glm/glm.hpp>

class SceneObject;

// The runner's own movement rules (forward along world Z, round the level's axis, faster while
// steering with the boost) applied to another object, step by step, with the same arithmetic,
// so the same changes give the same poses bit for bit.
struct GhostBody {
    // The runner's tuning, read from its rig when a trial starts.
    float baseSpeed = 0.0f;
    float rotSpeed = 0.0f;
    float maxSpeed = 0.0f;
    float boostGain = 0.0f;
    bool boost = false;
    const SceneObject* center = nullptr;  // on the level's axis; none turns about the origin

    // Its state before the next step.
    bool running = false;
    bool left = false;
    bool right = false;
    float forward = 0.0f;
    float lateral = 0.0f;

    // One physics step of the rig's movement on `object` (a root object).
    void Step(SceneObject& object);
};
