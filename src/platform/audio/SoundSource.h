#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/LiveList.h"

// Plays one clip (a WAV asset, or a score that the mixer renders on loading). Without a sound device it still
// keeps time, so IsPlaying and the clip length behave the same in headless runs.
struct Clip;

class SoundSource : public Component {
public:
    std::string clip;  // asset path under assets/, e.g. "sounds/pickup.wav"
    bool playOnActivate = false;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;             // playback speed; 2 sounds an octave higher
    bool isMusic = false;           // follows the music volume, and fades slowly in and out
    bool spatial = false;           // quieter with distance from the camera and behind it
    bool playsWhilePaused = false;  // an interface sound: heard over a paused game, which holds the rest
    bool ducksMusic = false;        // lowers the music while it sounds, so it is heard over it

    ~SoundSource() override;
    void OnLoad() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const;
    // Seconds, read from the clip's file at load (again only if the clip changes); 0 when
    // there is no clip.
    [[nodiscard]] float ClipLength() const;

    // For the mixer: bumped by every Play, so a replay restarts the sound.
    [[nodiscard]] unsigned PlayCount() const { return playCount; }
    [[nodiscard]] double StartedAt() const { return startedAt; }

    // The mixer's own bookkeeping, so following a source never searches.
    struct MixerLink {
        std::uint64_t mixer = 0;  // which mixer: an address could be a later one's
        const Clip* clip = nullptr;
        int voice = -1;
        unsigned heardPlays = 0;
        bool shared = false;  // started in the same frame as the same clip: heard through that voice
    };
    [[nodiscard]] MixerLink& Link() { return link; }

private:
    MixerLink link;
    LiveEntry<SoundSource> live;
    unsigned playCount = 0;
    double startedAt = -1.0;
    bool playing = false;
    mutable float cachedLength = -1.0f;
    mutable std::string cachedClip;  // the clip the cached length belongs to
};
