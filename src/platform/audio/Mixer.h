#pragma once

#include <array>
#include <cstdint>
#include <span>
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

    enum class MarkKind { Start, Release, End };
    // When a voice started, was told to fade out, or fell silent; for tests and diagnostics.
    struct Mark {
        std::uint64_t frame = 0;
        MarkKind kind = MarkKind::Start;
        const Clip* clip = nullptr;
        const SoundSource* source = nullptr;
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
        float gain = 0.0f;
        float targetGain = 0.0f;
        float gainStep = 0.0f;
        float envelope = 0.0f;
        float envelopeStep = 0.0f;
        std::uint64_t startedAt = 0;
    };

    void FollowSource(SoundSource& source);
    int Start(SoundSource& source, const Clip& clip);
    [[nodiscard]] int FreeSlot();
    void Release(Voice& voice, int frames);
    void Aim(Voice& voice, const SoundSource& source) const;
    void MixVoice(Voice& voice, std::span<float> out);
    void Note(MarkKind kind, const Voice& voice);

    std::uint64_t id;
    ClipBank bank;
    std::array<Voice, 2 * MaxVoices> voices;  // half may be fading out after a steal
    std::array<bool, 2 * MaxVoices> seen{};
    std::vector<Mark> marks;
    std::vector<float> scratch;
    glm::vec3 listener{0.0f};
    glm::vec3 facing{0.0f, 0.0f, 1.0f};
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    bool paused = false;
    bool pausedByScene = false;
    float pauseGain = 1.0f;
    std::uint64_t rendered = 0;
};
