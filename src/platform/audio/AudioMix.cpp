/*
 * Joins the engine's live list of mixes, where Mixer::Follow finds it.
 */
#include "platform/audio/AudioMix.h"

#include "platform/core/Engine.h"

AudioMix::~AudioMix() = default;

void AudioMix::OnCreate() {
    live.Join(Engine::Current().Live().audioMixes, *this);
}
