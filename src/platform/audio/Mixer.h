#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/ClipBank.h"

class Engine;
class SoundSource;

// The whole mix in software: it follows the active scene's sound sources and renders their
// voices into samples. Rendering depends only on the mix state, so a device backend feeds it
// and tests render it offscreen, and both hear the same thing.
class Mixer {
public:
    static constexpr int Rate = 22050;
    static constexpr int MaxVoices = 16;
    // Every start, stop and end of a clip ramps over this many samples, so none clicks.
    static constexpr int FadeFrames = 64;
    static constexpr float MusicFadeSeconds = 0.6f;
    // Music follows a change of its volume this slowly, so lowering it is a glide.
    static constexpr float MusicGlideSeconds = 0.3f;
    // Inverse-distance roll-off of spatial sources beyond this many units...
    static constexpr float NearDistance = 12.0f;
    // ...and this share of their gain lost when they are straight behind the camera.
    static constexpr float BehindLoss = 0.6f;
    // No sample leaves the mixer louder than this (-1 dBFS): a limiter that looks this many
    // frames ahead lowers the whole mix smoothly before a peak instead of clipping it.
    static constexpr float Ceiling = 0.891f;
    static constexpr int LookaheadFrames = 32;
    // A sound that ducks the music is one that must be heard: distance and facing leave it
    // at least this share of its gain.
    static constexpr float CarryShare = 0.5f;
    // Under a sound that ducks the music, the music sits at least this much below it.
    // Across all bands: a warning written in bands of its own stands out further in them.
    static constexpr float DuckMarginDb = 3.0f;
    static constexpr float DuckAttackSeconds = 0.005f;
    static constexpr float DuckReleaseSeconds = 0.3f;

    // Joined: a source whose clip started in the same frame as the same clip of another, and
    // is heard through that voice.
    enum class MarkKind { Start, Release, End, Joined };
    // When a voice started, was told to fade out, or fell silent, counted in frames of the
    // output (the limiter's look-ahead included); for tests and diagnostics.
    struct Mark {
        std::uint64_t frame = 0;
        MarkKind kind = MarkKind::Start;
        const Clip* clip = nullptr;
        const SoundSource* source = nullptr;
        bool music = false;
    };
    static constexpr std::size_t MaxMarks = 8192;

    Mixer();

    // Follows the sources of the engine's active scene, the camera as listener and the
    // scene's AudioMix (volumes and pause). Call once a frame.
    void Follow(Engine& engine);
    // Mixes the next samples into `out` (overwriting it) and advances the voices.
    void Render(std::span<float> out);
    void Render(std::span<std::int16_t> out);

    void Pause();
    void Resume();
    [[nodiscard]] bool IsPaused() const { return paused; }
    void SetVolumes(float music, float effects);

    // Voices sounding and not fading out.
    [[nodiscard]] int PlayingVoices() const;
    [[nodiscard]] int SoundingVoices() const;
    [[nodiscard]] std::uint64_t RenderedFrames() const { return rendered; }
    [[nodiscard]] const std::vector<Mark>& Marks() const { return marks; }
    [[nodiscard]] ClipBank& Clips() { return bank; }

    // What each clip added to the output, at the gain it was heard at (ducking and pause
    // included, before the limiter), aligned with the output; all music in one stem. For
    // measuring a mix; off by default, as it keeps every sample.
    void KeepStems(bool keep) { keepStems = keep; }
    [[nodiscard]] const std::map<std::string, std::vector<float>>& ClipStems() const { return clipStems; }
    [[nodiscard]] const std::vector<float>& MusicStem() const { return musicStem; }

private:
    enum class State { Off, Playing, Releasing };
    struct Voice {
        State state = State::Off;
        const Clip* clip = nullptr;
        const SoundSource* source = nullptr;
        double position = 0.0;
        float pitch = 1.0f;
        bool loop = false;
        bool music = false;
        bool overPause = false;
        bool ducksMusic = false;
        float gain = 0.0f;
        float targetGain = 0.0f;
        float gainStep = 0.0f;
        float envelope = 0.0f;
        float envelopeStep = 0.0f;
        std::uint64_t startedAt = 0;
        std::uint64_t startedInFollow = 0;
    };

    void FollowSource(SoundSource& source);
    int Start(SoundSource& source, const Clip& clip);
    [[nodiscard]] int FreeSlot();
    void Release(Voice& voice, int frames);
    void Aim(Voice& voice, const SoundSource& source) const;
    void MixVoice(Voice& voice, std::span<float> out);
    void MixInto(Voice& voice, std::span<float> out, std::span<const float> scale);
    void RenderBlock(std::span<float> out);
    [[nodiscard]] float DuckTarget() const;
    // A voice of the same clip started in this Follow, or -1.
    [[nodiscard]] int SameStartVoice(const SoundSource& source, const Clip& clip) const;
    void Limit(std::span<float> out);
    void Note(MarkKind kind, const Voice& voice);

    std::uint64_t id;
    ClipBank bank;
    std::array<Voice, 2 * MaxVoices> voices;  // half may be fading out after a steal
    std::array<bool, 2 * MaxVoices> seen{};
    std::vector<Mark> marks;
    std::vector<float> scratch;
    std::vector<float> musicBus;
    std::vector<float> duckGains;
    std::vector<float> pauseGains;
    std::vector<float> voiceScratch;
    std::array<float, LookaheadFrames + 1> delayed{};  // the limiter's window, oldest first
    std::array<float, LookaheadFrames + 1> needed{};
    std::size_t windowAt = 0;
    int sinceHot = LookaheadFrames + 1;  // frames since a sample in the window needed lowering
    float limitGain = 1.0f;
    float duckGain = 1.0f;
    bool keepStems = false;
    std::map<std::string, std::vector<float>> clipStems;
    std::vector<float> musicStem;
    glm::vec3 listener{0.0f};
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    bool paused = false;
    bool pausedByScene = false;
    float pauseGain = 1.0f;
    std::uint64_t rendered = 0;
    std::uint64_t follows = 0;
};
