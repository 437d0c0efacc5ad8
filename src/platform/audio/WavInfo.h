#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

// The parts of a PCM WAV file that playback and clip lengths need.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t dataBytes = 0;
    std::vector<std::uint8_t> samples;  // filled only when asked for

    [[nodiscard]] float Seconds() const;
};

// Reads the header (and the samples when `withSamples`) of a WAV file.
[[nodiscard]] Result<WavInfo> ReadWav(const std::string& path, bool withSamples);
