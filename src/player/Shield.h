#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

class CapsuleCollider;
class Collider;
class SoundSource;

// While shields are held, looks ahead along world +Z every frame: a wall struck lets the
// character pass through it, any other hazard struck is switched off. The first such hit
// spends a shield and opens a short window in which further hits cost nothing; when it ends,
// every wall it let through stops the character again.
class Shield final : public Behaviour {
public:
    float radius = 0.5f;
    SceneObject* player = nullptr;
    bool c_R = false;  // a shield window is running: hits cost nothing until it ends
    SceneObject* shieldPs = nullptr;
    SoundSource* shieldSource = nullptr;

    void OnCreate() override;
    void OnFrame() override;

private:
    void SphereCast();
    // The shield window opened by a spent shield.
    Routine DoThing(ObjectHandle struck);
    void LetThrough(SceneObject& wall);
    void StopLettingThrough();

    CapsuleCollider* playerCapsule = nullptr;
    // Walls let through since the window opened: a wall struck later in the window would
    // otherwise stay passable for the rest of the level.
    std::vector<ObjectHandle> passedWalls;
};
