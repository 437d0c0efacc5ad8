#include "platform/audio/AudioMix.h"

#include "platform/core/Lent.h"
#include "platform/render/LiveList.h"

AudioMix::~AudioMix() = default;

void AudioMix::OnCreate() {
    live.Join(Lent<LiveLists>::Current().audioMixes, *this);
}
