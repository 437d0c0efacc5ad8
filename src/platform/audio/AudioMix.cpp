#include "platform/audio/AudioMix.h"

#include "platform/render/Registry.h"

AudioMix::~AudioMix() {
    Registry<AudioMix>::Remove(this);
}

void AudioMix::OnCreate() {
    Registry<AudioMix>::Add(this);
}
