#include "sounds/LaunchWarning.h"

#include "platform/audio/SoundSource.h"

void LaunchWarning::OnCreate() {
    if (sound != nullptr)
        sound->ducksMusic = true;
}

void LaunchWarning::OnEnable() {
    if (sound != nullptr)
        sound->Play();
}
