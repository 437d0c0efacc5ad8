#include "player/PlayerComponent.h"

#include <optional>
#include <string>
#include <string_view>

#include "hazards/IHitPlayer.h"
#include "level/BlackHeart.h"
#include "level/CheckPoint.h"
#include "level/GameManager.h"
#include "level/LevelTable.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/EventLog.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/Collectable.h"
#include "player/Detector.h"
#include "player/MoveAhead.h"
#include "player/RotateAxisZ.h"
#include "progress/GData.h"
#include "timetrial/Cronometro.h"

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
    GameManager* game = Game();

    if (touched.CompareTag("Black Heart")) {
        if (Collectable* heart = touched.GetComponent<Collectable>())
            heart->TakeHeart();
        const BlackHeart* blackHeart = touched.GetComponent<BlackHeart>();
        const std::optional<std::size_t> slot =
            blackHeart != nullptr ? LevelTable::BlackHeartSlot(blackHeart->id) : std::nullopt;
        if (slot) {
            GameManager::BHstate[*slot] = true;
            EventLog::Record("black_heart", std::to_string(*slot));
            if (game != nullptr) {
                game->temporalBHsave = true;
                game->BHCanvas();
            }
        }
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
    if (touched.CompareTag("Cronometro")) {
        if (Cronometro* trigger = touched.GetComponent<Cronometro>())
            trigger->CronoMode();
        return;
    }
    if (touched.GetComponent<CheckPoint>() != nullptr && game != nullptr && game->temporalBHsave) {
        game->permaSave = true;
    }
}

void PlayerComponent::PlayerStart() {
    if (bCol != nullptr)
        bCol->SetEnabled(true);
    isRunning = true;
    move = Object().GetComponentInParent<MoveAhead>();
    rotateComponent = Object().GetComponentInParent<RotateAxisZ>();
    // A second start without a stop in between must not run the rig twice per step.
    StopRoutine(running);
    running = StartRoutine(WhileRunning());
    if (mcYEAAAAAAAAAH != nullptr) {
        mcYEAAAAAAAAAH->SetBool("Full", true);
        mcYEAAAAAAAAAH->SetTrigger("Correr");
    }
    Detector::RestartThis();
}

void PlayerComponent::PlayerStop() {
    isRunning = false;
    if (rotateComponent != nullptr)
        rotateComponent->ResetSpeed();
    if (move != nullptr)
        move->ResetSpeed();
    Detector::StopThis();
}

void PlayerComponent::ResetPosition(glm::vec3 pos, glm::vec3 rot) {
    if (SceneObject* rig = Object().Parent()) {
        rig->SetPosition(pos);
        rig->SetEulerAngles(rot);
    }
    if (mcYEAAAAAAAAAH != nullptr)
        mcYEAAAAAAAAAH->SetTrigger("Correr");
}

void PlayerComponent::TakeHit() {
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
        if (move != nullptr)
            move->MoveAh();
        if (rotateComponent != nullptr)
            rotateComponent->Move();
        co_await NextPhysicsStep();
    }
}

GameManager* PlayerComponent::Game() const {
    return data != nullptr ? data->Object().GetComponent<GameManager>() : nullptr;
}
