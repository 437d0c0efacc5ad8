#pragma once

#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"

// Renders the mixer offscreen, as much sound as each frame lasts, as a device would ask.
class MixRecorder final : public IFrameOutput {
public:
    Mixer mixer;
    std::vector<float> samples;
    double firstNow = -1.0;

    void Present(Engine& engine) override {
        if (firstNow < 0.0)
            firstNow = engine.Now();
        mixer.Follow(engine);
        const auto due =
            static_cast<std::size_t>(std::llround((engine.Now() - firstNow) * Mixer::Rate)) + Block;
        if (due <= samples.size())
            return;
        const std::size_t from = samples.size();
        samples.resize(due);
        mixer.Render(std::span<float>(samples.data() + from, due - from));
    }
    // Game time of a rendered sample.
    [[nodiscard]] double TimeOf(std::uint64_t frame) const {
        return firstNow + static_cast<double>(frame) / Mixer::Rate;
    }

private:
    static constexpr std::size_t Block = 367;  // a frame's worth, the first frame included
};
