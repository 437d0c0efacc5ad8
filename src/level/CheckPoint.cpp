#include "level/CheckPoint.h"

#include "level/GameManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerComponent.h"

void CheckPoint::OnTriggerContact(Collider& other) {
    if (other.Object().GetComponent<PlayerComponent>() == nullptr)
        return;
    SceneObject* gm = SceneObject::Find("GM");
    GameManager* game = gm != nullptr ? gm->GetComponent<GameManager>() : nullptr;
    if (game == nullptr) {
        Log::Error("level", Object().Path(), "#CheckPoint: no GameManager on an object named GM");
    } else {
        game->NewRespawnPoint(resPoint);
    }
    EventLog::Record("checkpoint", Object().Name());
    CheckPointStuff();
}

void CheckPoint::OnTouchedByPlayer() {
    SceneObject* gm = SceneObject::Find("GM");
    GameManager* game = gm != nullptr ? gm->GetComponent<GameManager>() : nullptr;
    if (game != nullptr && game->temporalBHsave)
        game->permaSave = true;
}

void CheckPoint::CheckPointStuff() {
    SceneObject* sound = SceneObject::Find("CheckPoint");
    // The sound is looked up by object name at the moment of contact, so it need not be assigned
    // in the scene.
    audioClip = sound != nullptr ? sound->GetComponent<SoundSource>() : nullptr;
    float clipSeconds = 0.0f;
    if (audioClip != nullptr) {
        audioClip->Play();
        clipSeconds = audioClip->ClipLength();
    } else {
        Log::Error("level", Object().Path(), "#CheckPoint: no sound on an object named CheckPoint");
    }
    // Removal waits for the clip's length; without a sound the delay stays 0.
    SceneObject::Destroy(Object(), clipSeconds);
}
