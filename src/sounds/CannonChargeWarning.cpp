#include "sounds/CannonChargeWarning.h"

#include "hazards/VillainCannon.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Time.h"

void CannonChargeWarning::OnCreate() {
    if (sound != nullptr)
        sound->ducksMusic = true;
}

void CannonChargeWarning::OnFrame() {
    if (cannon == nullptr || sound == nullptr)
        return;
    const double next = cannon->NextShotAt();
    if (next < 0.0 || next == warnedFor || Time::Now() < next - leadSeconds)
        return;
    warnedFor = next;
    sound->Play();
}
