#include "platform/audio/SoundSource.h"

#include "platform/audio/WavInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Assets.h"

SoundSource::~SoundSource() = default;

void SoundSource::OnCreate() {
    live.Join(Engine::Current().Live().soundSources, *this);
}

void SoundSource::OnEnable() {
    if (playOnActivate)
        Play();
}

void SoundSource::OnDisable() {
    playing = false;
}

void SoundSource::Play() {
    playing = true;
    startedAt = Time::Now();
    ++playCount;
}

void SoundSource::Stop() {
    playing = false;
}

bool SoundSource::IsPlaying() const {
    if (!playing)
        return false;
    if (loop)
        return true;
    return Time::Now() < startedAt + static_cast<double>(ClipLength());
}

float SoundSource::ClipLength() const {
    if (cachedLength >= 0.0f && cachedClip == clip)
        return cachedLength;
    cachedClip = clip;
    cachedLength = 0.0f;
    if (clip.empty())
        return cachedLength;
    const Result<WavInfo> wav = ReadWav(AssetRoot::PathOf(clip), false);
    if (!wav) {
        Log::Error("audio", Object().Path(), "#SoundSource: ", wav.Error());
        return cachedLength;
    }
    cachedLength = wav->Seconds();
    return cachedLength;
}
