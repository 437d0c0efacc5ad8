/*
 * Plays the sound, if set, whenever the object is enabled.
 */
#include "audio/LaunchWarning.h"

#include "platform/audio/SoundSource.h"

void LaunchWarning::OnEnable() {
    if (sound != nullptr)
        sound->Play();
}
