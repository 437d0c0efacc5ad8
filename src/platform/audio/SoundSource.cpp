#include "platform/audio/SoundSource.h"

#include "platform/audio/ClipBank.h"
#include "platform/core/Lent.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/LiveList.h"

SoundSource::~SoundSource() = default;

// Read now, and room kept in the live list: a first play or a first activation often falls
// in a frame with a game event.
void SoundSource::OnLoad() {
    (void)ClipLength();
    live.Await(Lent<LiveLists>::Current().soundSources);
}

void SoundSource::OnCreate() {
    live.Join(Lent<LiveLists>::Current().soundSources, *this);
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
    // `playing` stays set after a one-shot runs out, so the clock decides here. Without a clip the
    // length is 0 and the sound is over at once.
    return Time::Now() < startedAt + static_cast<double>(ClipLength());
}

float SoundSource::ClipLength() const {
    if (cachedLength >= 0.0f && cachedClip == clip)
        return cachedLength;
    cachedClip = clip;
    // Stored before reading, so an empty or unreadable clip is remembered as 0 and its error isn't
    // logged on every call.
    cachedLength = 0.0f;
    if (clip.empty())
        return cachedLength;
    std::string error;
    cachedLength = ClipFileSeconds(clip, error);
    if (!error.empty())
        Log::Error("audio", Object().Path(), "#SoundSource: ", error);
    return cachedLength;
}
