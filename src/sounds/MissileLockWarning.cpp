#include "sounds/MissileLockWarning.h"

#include <algorithm>

#include "hazards/Missile.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"

void MissileLockWarning::OnCreate() {
    if (sound != nullptr)
        sound->ducksMusic = true;
    if (SceneObject* player = SceneObject::FindWithTag("Player"))
        target = player->Handle();
}

void MissileLockWarning::OnEnable() {
    if (sound == nullptr || missile == nullptr || target.Get() == nullptr)
        return;
    sound->pitch = lowPitch;
    sound->Play();
}

void MissileLockWarning::OnFrame() {
    if (sound == nullptr || missile == nullptr || !sound->IsPlaying())
        return;
    const SceneObject* player = target.Get();
    if (player == nullptr) {
        sound->Stop();
        return;
    }
    const glm::vec3 toPlayer = player->Position() - Object().Position();
    const float distance = glm::length(toPlayer);
    // Within this the missile flies straight on; it still threatens until it is past.
    if (distance <= missile->minDistance) {
        sound->pitch = highPitch;
        if (glm::dot(toPlayer, Object().Forward()) < 0.0f)
            sound->Stop();
        return;
    }
    const float span = std::max(farDistance - missile->minDistance, 1e-3f);
    const float closeness = std::clamp((farDistance - distance) / span, 0.0f, 1.0f);
    sound->pitch = lowPitch + (highPitch - lowPitch) * closeness;
}

void MissileLockWarning::OnDisable() {
    if (sound != nullptr)
        sound->Stop();
}
