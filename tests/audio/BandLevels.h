#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "platform/audio/Mixer.h"

// Octave bands of a stretch of sound, as a listener's ear splits it: what a warning has to
// stand out in is the band it is loudest in.
struct BandLevels {
    static constexpr std::array<float, 8> Centres = {62.5f,   125.0f,  250.0f,  500.0f,
                                                     1000.0f, 2000.0f, 4000.0f, 8000.0f};
    std::array<double, Centres.size()> energy{};

    // Mean square in each band of samples [from, to); the filters settle on what comes
    // before `from` first.
    static BandLevels Of(const std::vector<float>& samples, std::size_t from, std::size_t to) {
        BandLevels levels;
        constexpr std::size_t Settle = Mixer::Rate / 10;
        const std::size_t begin = from > Settle ? from - Settle : 0;
        to = std::min(to, samples.size());
        for (std::size_t b = 0; b < Centres.size(); ++b) {
            // A band-pass of constant peak gain, an octave wide.
            const double w = 2.0 * std::numbers::pi * Centres[b] / Mixer::Rate;
            const double alpha = std::sin(w) / (2.0 * std::numbers::sqrt2);
            const double a0 = 1.0 + alpha;
            const double b0 = alpha / a0;
            const double a1 = -2.0 * std::cos(w) / a0;
            const double a2 = (1.0 - alpha) / a0;
            double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, sum = 0.0;
            for (std::size_t i = begin; i < to; ++i) {
                const double x = samples[i];
                const double y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                if (i >= from)
                    sum += y * y;
            }
            levels.energy[b] = to > from ? sum / static_cast<double>(to - from) : 0.0;
        }
        return levels;
    }

    [[nodiscard]] std::size_t Loudest() const {
        std::size_t best = 0;
        for (std::size_t b = 1; b < energy.size(); ++b) {
            if (energy[b] > energy[best])
                best = b;
        }
        return best;
    }
};

[[nodiscard]] inline double Decibels(double ratio) {
    return 10.0 * std::log10(std::max(ratio, 1e-30));
}

[[nodiscard]] inline double RmsOf(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}
