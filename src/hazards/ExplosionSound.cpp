/*
 * Searches by name on every call, so no pointer is kept between scenes.
 */
#include "hazards/ExplosionSound.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"

void PlayExplosionSound() {
    SceneObject* boom = SceneObject::Find("BOOM");
    if (boom == nullptr)
        return;
    if (auto* sound = boom->GetComponent<SoundSource>())
        sound->Play();
}
