#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Result.h"
#include "platform/engine/Engine.h"

// Records the mix as a device would play it (every frame's worth of sound, pauses included)
// and writes it as a 16-bit mono PCM WAV file at the mixer's rate.
class MixCapture final : public IFrameOutput {
public:
    // Longer runs keep their first hour: the samples are held in memory until written.
    static constexpr double DefaultMaxSeconds = 3600.0;

    // `startSeconds`: the engine's RunSeconds() when the first recorded frame begins.
    explicit MixCapture(double startSeconds, double maxSeconds = DefaultMaxSeconds)
        : start(startSeconds), most(maxSeconds) {}

    void Present(Engine& engine) override;
    // Replaces the file whole (a reader never sees half of it).
    [[nodiscard]] Status Write(const std::string& path) const;

    [[nodiscard]] Mixer& Mix() { return mixer; }
    [[nodiscard]] const std::vector<std::int16_t>& Samples() const { return samples; }
    [[nodiscard]] bool Truncated() const { return truncated; }

private:
    Mixer mixer;
    std::vector<std::int16_t> samples;
    double start = 0.0;
    double most = DefaultMaxSeconds;
    bool truncated = false;
};

// The bytes of a 16-bit mono PCM WAV file.
[[nodiscard]] std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int rate);
