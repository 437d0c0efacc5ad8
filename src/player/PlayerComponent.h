#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "player/CallbackList.h"

class Animator;
class CapsuleCollider;
class GData;
class MoveAhead;
class RotateAxisZ;

// The running character, a direct child of the player rig. It starts and stops the
// running, crashes on obstacles, places the rig at a respawn point and is the one place
// where the character's contacts are interpreted.
class PlayerComponent final : public Behaviour {
public:
    bool isRunning = false;
    CallbackList heartAction;
    CallbackList deathAction;
    CallbackList finishAction;
    Animator* mcYEAAAAAAAAAH = nullptr;
    MoveAhead* move = nullptr;
    RotateAxisZ* rotateComponent = nullptr;
    CapsuleCollider* bCol = nullptr;
    GData* data = nullptr;
    // The tag (else the name) of the hazard that last hit the runner; empty before any hit.
    std::string lastHitBy;
    // What the death screen names for that hit: the launcher that fired a shot, else lastHitBy.
    std::string lastHitCause;

    void OnCreate() override;
    void OnTriggerContact(Collider& other) override;

    void PlayerStart();
    void PlayerStop();
    // World position and world Euler angles (degrees) for the rig.
    void ResetPosition(glm::vec3 pos, glm::vec3 rot);
    void TakeHit();

private:
    Routine WhileRunning();

    RoutineHandle running;
};
