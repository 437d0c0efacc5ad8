#include "platform/audio/ClipBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/Score.h"
#include "platform/audio/WavInfo.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"

namespace {

std::vector<float> ToMono(const WavInfo& wav) {
    const int bytes = wav.bitsPerSample / 8;
    const std::size_t frameBytes = static_cast<std::size_t>(bytes * wav.channels);
    // Only whole frames count: a partial one at the end is dropped.
    const std::size_t frames = frameBytes == 0 ? 0 : wav.samples.size() / frameBytes;
    std::vector<float> out(frames, 0.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < wav.channels; ++c) {
            const std::uint8_t* at =
                wav.samples.data() + f * frameBytes + static_cast<std::size_t>(c * bytes);
            if (bytes == 2) {
                // Two-byte samples are stored low byte first; dividing by 32768 maps them to -1 up
                // to just under 1.
                const auto value =
                    static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
                sum += static_cast<float>(value) / 32768.0f;
            } else {
                // One-byte samples are unsigned with silence at 128, so 0 becomes -1 and 255 about
                // 0.992.
                sum += (static_cast<float>(at[0]) - 128.0f) / 128.0f;
            }
        }
        // The average, unlike the sum, stays in range when the channels are equally loud.
        out[f] = sum / static_cast<float>(wav.channels);
    }
    return out;
}

std::vector<float> Resample(const std::vector<float>& in, int from, int to) {
    if (from == to || in.empty() || from <= 0)
        return in;
    // Source samples per output sample. From 22050 to 44100 the step is 0.5, so the output has
    // twice the frames and frame 3 reads halfway between samples 1 and 2.
    const double step = static_cast<double>(from) / to;
    const auto frames = static_cast<std::size_t>(static_cast<double>(in.size()) / step);
    std::vector<float> out(frames, 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto index = static_cast<std::size_t>(at);
        const float frac = static_cast<float>(at - static_cast<double>(index));
        const float next = index + 1 < in.size() ? in[index + 1] : in[index];
        out[i] = in[index] + (next - in[index]) * frac;
    }
    return out;
}

void MeasureLoudness(Clip& clip) {
    const std::vector<float>& s = clip.samples;
    clip.blockEnergy.clear();
    for (std::size_t from = 0; from < s.size(); from += Clip::BlockFrames) {
        const std::size_t to = std::min(s.size(), from + Clip::BlockFrames);
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        clip.blockEnergy.push_back(static_cast<float>(sum / Clip::BlockFrames));
    }
}

}  // namespace

namespace {

// Calls `use` with each block's energy over the look-ahead from `position`.
template <typename Use>
void EachBlockAhead(const Clip& clip, double position, float pitch, bool loop, Use use) {
    const std::size_t count = clip.blockEnergy.size();
    if (count == 0)
        return;
    const double span = LoudnessSeconds * Clip::BlockFrames * 20.0 * static_cast<double>(pitch);
    const auto first = static_cast<std::size_t>(std::max(0.0, position) / Clip::BlockFrames);
    const auto last = static_cast<std::size_t>((std::max(0.0, position) + span) / Clip::BlockFrames);
    for (std::size_t b = first; b <= last; ++b) {
        if (b >= count && !loop) {
            use(0.0f);
            continue;
        }
        use(clip.blockEnergy[b % count]);
    }
}

}  // namespace

float Clip::RmsAhead(double position, float pitch, bool loop) const {
    double sum = 0.0;
    int blocks = 0;
    EachBlockAhead(*this, position, pitch, loop, [&](float e) {
        sum += e;
        ++blocks;
    });
    return blocks == 0 ? 0.0f : static_cast<float>(std::sqrt(sum / blocks));
}

bool IsScorePath(const std::string& assetPath) {
    // The match is case sensitive, and a bare ".json" with no name before it does not count.
    return assetPath.size() > 5 && assetPath.compare(assetPath.size() - 5, 5, ".json") == 0;
}

const Clip& ClipBank::Get(const std::string& assetPath) {
    if (const auto found = clips.find(assetPath); found != clips.end())
        return *found->second;
    auto clip = std::make_unique<Clip>();
    clip->path = assetPath;
    const std::string file = AssetRoot::PathOf(assetPath);
    if (IsScorePath(assetPath)) {
        const Result<Score> score = ReadScore(file);
        if (score) {
            clip->samples = RenderScore(*score, rate);
            clip->seamless = score->loop;
        } else {
            Log::Error("audio", score.Error());
        }
    } else {
        const Result<WavInfo> wav = ReadWav(file, true);
        if (wav)
            clip->samples = Resample(ToMono(*wav), wav->sampleRate, rate);
        else
            Log::Error("audio", wav.Error());
    }
    MeasureLoudness(*clip);
    const Clip& kept = *clip;
    clips.emplace(assetPath, std::move(clip));
    return kept;
}

// The error text is written only on failure, together with a result of 0.
float ClipFileSeconds(const std::string& assetPath, std::string& error) {
    const std::string file = AssetRoot::PathOf(assetPath);
    if (IsScorePath(assetPath)) {
        const Result<Score> score = ReadScore(file);
        if (!score) {
            error = score.Error();
            return 0.0f;
        }
        return score->Seconds();
    }
    const Result<WavInfo> wav = ReadWav(file, false);
    if (!wav) {
        error = wav.Error();
        return 0.0f;
    }
    return wav->Seconds();
}
