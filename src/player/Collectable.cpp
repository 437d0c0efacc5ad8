/*
 * Carries out the taking, pulling and resetting of a heart once other code asks for it. TakeHeart
 * and TriggerMagneto start routines that go on over later frames, and OnDisable stops them.
 * ResetPostion relies on the values that SetOriginalTransform recorded earlier.
 */
#include "player/Collectable.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleEffect.h"

void Collectable::OnDisable() {
    StopAllRoutines();
}

void Collectable::TakeHeart() {
    StartRoutine(PlayerTake());
}

void Collectable::TriggerMagneto(float mForce, SceneObject* player) {
    if (player == nullptr)
        return;
    StartRoutine(AtraccionMagneto(mForce, player->Handle()));
}

void Collectable::SetOriginalTransform() {
    originalPos = Object().Position();
    originalRot = Object().EulerAngles();
}

void Collectable::ResetPostion() {
    Object().SetPosition(originalPos);
    Object().SetEulerAngles(originalRot);
}

Routine Collectable::PlayerTake() {
    if (ps != nullptr)
        ps->Play();
    SceneObject* sound = SceneObject::Find("cathheart");
    audioClip = sound != nullptr ? sound->GetComponent<SoundSource>() : nullptr;
    if (audioClip == nullptr && !reportedNoSound) {
        reportedNoSound = true;
        Log::Error("player", Object().Path(), "#Collectable: no sound on an object named cathheart");
    }
    // Only the visible child is hidden at first. Switching off the whole object now would run
    // OnDisable and stop this routine before the sound has played out.
    if (SceneObject* visible = Object().Child(0))
        visible->SetActive(false);
    float clipSeconds = 0.0f;
    if (audioClip != nullptr) {
        audioClip->Play();
        clipSeconds = audioClip->ClipLength();
    }
    co_await Seconds(clipSeconds);
    Object().SetActive(false);
    StopAllRoutines();
}

Routine Collectable::AtraccionMagneto(float force, ObjectHandle target) {
    for (;;) {
        if (SceneObject* goal = target.Get()) {
            // The step scales with frame time: a force of 12 over a frame of 0.02 s moves the
            // heart at most 0.24 units.
            Object().SetPosition(MoveTowards(Object().Position(), goal->Position(), force * Time::Frame()));
        }
        co_await NextFrame();
    }
}
