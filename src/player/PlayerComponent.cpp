#include "player/PlayerComponent.h"

#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/EventLog.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/Collectable.h"
#include "player/Detector.h"
#include "player/IHitPlayer.h"
#include "player/ITouchedByPlayer.h"
#include "player/MoveAhead.h"
#include "player/RotateAxisZ.h"
#include "progress/GData.h"

void PlayerComponent::OnCreate() {
    SceneObject* gm = SceneObject::Find("GM");
    data = gm != nullptr ? gm->GetComponent<GData>() : nullptr;
    if (data == nullptr)
        Log::Error("player", Object().Path(), "#PlayerComponent: no GData on an object named GM");
    SceneObject* model = SceneObject::Find("MC2");
    mcYEAAAAAAAAAH = model != nullptr ? model->GetComponent<Animator>() : nullptr;
    if (mcYEAAAAAAAAAH == nullptr) {
        Log::Error("player", Object().Path(), "#PlayerComponent: no Animator on an object named MC2");
    }
    bCol = Object().GetComponent<CapsuleCollider>();
    if (bCol == nullptr)
        Log::Error("player", Object().Path(), "#PlayerComponent: no CapsuleCollider");
}

void PlayerComponent::OnTriggerContact(Collider& other) {
    SceneObject& touched = other.Object();
    ITouchedByPlayer* changesTheLevel = touched.GetComponent<ITouchedByPlayer>();

    if (touched.CompareTag("Black Heart")) {
        if (Collectable* heart = touched.GetComponent<Collectable>())
            heart->TakeHeart();
        if (changesTheLevel != nullptr)
            changesTheLevel->OnTouchedByPlayer();
        return;
    }
    if (Collectable* heart = touched.GetComponent<Collectable>()) {
        heart->TakeHeart();
        EventLog::Record("heart", touched.Name());
        heartAction.Invoke();
        return;
    }
    if (IHitPlayer* hazard = touched.GetComponent<IHitPlayer>()) {
        hazard->OnHitThePlayer();
        lastHitBy = touched.Tag().empty() ? touched.Name() : touched.Tag();
        const std::string_view firedBy = hazard->FiredBy();
        lastHitCause.assign(firedBy.empty() ? std::string_view(lastHitBy) : firedBy);
        EventLog::Record("death", lastHitBy);
        TakeHit();
        return;
    }
    if (touched.CompareTag("FinishLine")) {
        finishAction.Invoke();
        return;
    }
    // The time-trial ring and a checkpoint: each knows what touching it changes in the level.
    if (changesTheLevel != nullptr)
        changesTheLevel->OnTouchedByPlayer();
}

void PlayerComponent::PlayerStart() {
    if (bCol != nullptr)
        bCol->SetEnabled(true);
    isRunning = true;
    move = Object().GetComponentInParent<MoveAhead>();
    rotateComponent = Object().GetComponentInParent<RotateAxisZ>();
    // A second start without a stop in between must not run the rig twice per step.
    StopRoutine(running);
    // The first step runs inside this call, so isRunning, move and rotateComponent have to be set
    // beforehand.
    running = StartRoutine(WhileRunning());
    if (mcYEAAAAAAAAAH != nullptr) {
        mcYEAAAAAAAAAH->SetBool("Full", true);
        mcYEAAAAAAAAAH->SetTrigger("Correr");
    }
    Detector::RestartThis();
}

void PlayerComponent::PlayerStop() {
    // The routine is not stopped here; it ends by itself when its loop next tests this flag.
    isRunning = false;
    if (rotateComponent != nullptr)
        rotateComponent->ResetSpeed();
    if (move != nullptr)
        move->ResetSpeed();
    Detector::StopThis();
}

void PlayerComponent::ResetPosition(glm::vec3 pos, glm::vec3 rot) {
    // The parent rig is moved, not the character, so the character keeps its local place within
    // it.
    if (SceneObject* rig = Object().Parent()) {
        rig->SetPosition(pos);
        rig->SetEulerAngles(rot);
    }
    if (mcYEAAAAAAAAAH != nullptr)
        mcYEAAAAAAAAAH->SetTrigger("Correr");
}

void PlayerComponent::TakeHit() {
    // The capsule stays off until PlayerStart enables it again.
    if (bCol != nullptr)
        bCol->SetEnabled(false);
    if (SoundSource* crash = Object().GetComponent<SoundSource>())
        crash->Play();
    Haptics::Vibrate(Haptics::Long);
    if (mcYEAAAAAAAAAH != nullptr) {
        mcYEAAAAAAAAAH->SetBool("Full", false);
        mcYEAAAAAAAAAH->SetTrigger("Chocar");
    }
    deathAction.Invoke();
}

Routine PlayerComponent::WhileRunning() {
    while (isRunning) {
        // Forward movement comes first, so a boost that RotateAxisZ::Move adds to the forward
        // speed counts from the next step on.
        if (move != nullptr)
            move->MoveAh();
        if (rotateComponent != nullptr)
            rotateComponent->Move();
        co_await NextPhysicsStep();
    }
}
