#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/render/LiveList.h"

// Plays one clip (a WAV asset). Without a sound device it still keeps time, so
// IsPlaying and the clip length behave the same in headless runs.
class SoundSource : public Component {
public:
    std::string clip;  // asset path under assets/, e.g. "sounds/pickup.wav"
    bool playOnActivate = false;
    bool loop = false;
    float volume = 1.0f;

    ~SoundSource() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const;
    // Seconds, read from the clip's file; 0 when there is no clip.
    [[nodiscard]] float ClipLength() const;

    // For the mixer: bumped by every Play, so a replay restarts the sound.
    [[nodiscard]] unsigned PlayCount() const { return playCount; }
    [[nodiscard]] double StartedAt() const { return startedAt; }

private:
    LiveEntry<SoundSource> live;
    unsigned playCount = 0;
    double startedAt = -1.0;
    bool playing = false;
    mutable float cachedLength = -1.0f;
    mutable std::string cachedClip;  // the clip the cached length belongs to
};
