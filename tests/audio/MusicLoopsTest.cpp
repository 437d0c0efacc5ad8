/*
 * Renders the menu music and three chapter loops through ClipBank and checks the samples
 * themselves. MeasureLoop calls TempoOf for the beat, then takes the level, the spectrum shares
 * and the step across the seam. The test prints all the figures, but holds only tempo, level and
 * seam to limits; the spectrum figures are there to be read.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <numbers>
#include <vector>

#include "platform/audio/ClipBank.h"
#include "platform/audio/Mixer.h"
#include "platform/render/Assets.h"

// Measures each loop from its rendered samples, as a listener would: the beat from the
// rhythm of its loudness, its level, where its energy lies in the spectrum, and its seam.
namespace {

struct Measure {
    double bpm = 0.0;
    double rmsDb = 0.0;
    double low = 0.0, mid = 0.0, high = 0.0;  // shares of energy below 250 Hz, to 2 kHz, above
    double centroidHz = 0.0;
    double seamJump = 0.0;
    double typicalJump = 0.0;
};

// The loudness envelope in 10 ms steps; its strongest period from 60 to 200 beats a minute.
double TempoOf(const std::vector<float>& s) {
    // A hop is a hundredth of a second, so one envelope step lasts 10 ms and a lag counts in those
    // steps. Samples left over after the last whole hop are dropped.
    const std::size_t hop = Mixer::Rate / 100;
    std::vector<double> env;
    for (std::size_t i = 0; i + hop <= s.size(); i += hop) {
        double e = 0.0;
        for (std::size_t j = i; j < i + hop; ++j)
            e += static_cast<double>(s[j]) * s[j];
        env.push_back(e);
    }
    // Only rises in loudness count, so a note's attack marks the beat and its decay does not.
    // Entry 0 stays zero because it has no predecessor.
    std::vector<double> onset(env.size(), 0.0);
    for (std::size_t i = 1; i < env.size(); ++i)
        onset[i] = std::max(0.0, env[i] - env[i - 1]);
    double best = 0.0;
    double bestLag = 0.0;
    // A lag of 30 steps is 0.3 s or 200 beats a minute, and 100 steps is 1 s or 60. Ties keep the
    // shorter lag, since only a larger sum replaces the best.
    for (std::size_t lag = 30; lag <= 100; ++lag) {
        double sum = 0.0;
        // The index wraps because the clip is a loop: an onset near the end is matched with one
        // just after the start.
        for (std::size_t i = 0; i < onset.size(); ++i)
            sum += onset[i] * onset[(i + lag) % onset.size()];
        if (sum > best) {
            best = sum;
            bestLag = static_cast<double>(lag);
        }
    }
    // Whole lags make the result coarse: 140 bpm is 42.86 steps, so lag 43 reads as 139.5. Silence
    // leaves bestLag at 0 and gives infinity, which fails the tempo check.
    return 6000.0 / bestLag;
}

Measure MeasureLoop(const std::vector<float>& s) {
    Measure m;
    m.bpm = TempoOf(s);
    double energy = 0.0;
    for (const float v : s)
        energy += static_cast<double>(v) * v;
    // Ten times the log of the mean square equals twenty times the log of the RMS: an RMS of 0.1
    // gives -20 dB.
    m.rmsDb = 10.0 * std::log10(energy / static_cast<double>(s.size()));
    // A DFT of 4096-sample windows, every 16th window and every third bin, summed into bands.
    const std::size_t n = 4096;
    double bands[3] = {0, 0, 0};
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t start = 0; start + n <= s.size(); start += 16 * n) {
        // Bin 0, the constant offset, is left out so that it cannot count as low energy. Bins stop
        // below n / 2, half the sample rate.
        for (std::size_t k = 1; k < n / 2; k += 3) {
            double re = 0.0, im = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                // A Hann window fades each slice to zero at its edges, so the cuts do not smear
                // energy into other bands.
                const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n);
                const double a = 2.0 * std::numbers::pi * static_cast<double>(k * i) / n;
                re += s[start + i] * w * std::cos(a);
                im -= s[start + i] * w * std::sin(a);
            }
            const double power = re * re + im * im;
            const double hz = static_cast<double>(k) * Mixer::Rate / n;
            bands[hz < 250 ? 0 : hz < 2000 ? 1 : 2] += power;
            weighted += hz * power;
            total += power;
        }
    }
    m.low = bands[0] / total;
    m.mid = bands[1] / total;
    m.high = bands[2] / total;
    m.centroidHz = weighted / total;
    m.seamJump = std::abs(s.front() - s.back());
    double jumps = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i)
        jumps += std::abs(s[i] - s[i - 1]);
    m.typicalJump = jumps / static_cast<double>(s.size() - 1);
    return m;
}

}  // namespace

TEST(MusicLoops, TempoRisesChapterToChapterAndEveryLoopJoinsItsStart) {
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    ClipBank bank(Mixer::Rate);
    struct Case {
        const char* clip;
        double bpm;  // as written
    };
    // The rows must stay in order of rising tempo, since each is compared with the one before.
    const Case cases[] = {{"music/menu.json", 96},
                          {"music/chapter1.json", 112},
                          {"music/chapter2.json", 126},
                          {"music/chapter3.json", 140}};
    double lastBpm = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const Clip& clip = bank.Get(c.clip);
        ASSERT_TRUE(clip.seamless);
        const Measure m = MeasureLoop(clip.samples);
        std::cout << c.clip << ": " << m.bpm << " bpm, " << m.rmsDb << " dBFS RMS, energy <250 Hz "
                  << 100 * m.low << " %, 250-2000 Hz " << 100 * m.mid << " %, >2 kHz " << 100 * m.high
                  << " %, centroid " << m.centroidHz << " Hz, seam step " << m.seamJump << " (mean step "
                  << m.typicalJump << ")\n";
        // The beat, or its half or double, within 3 %.
        const double ratio = m.bpm / c.bpm;
        // A loop may repeat most strongly at half or double its beat. For 140 bpm, lag 86 reads as
        // 69.8, a ratio of 0.498; the nearest is then 0.5 and the tolerance 0.015.
        const double nearest = ratio < 0.75 ? 0.5 : ratio > 1.5 ? 2.0 : 1.0;
        EXPECT_NEAR(ratio, nearest, 0.03 * nearest) << m.bpm << " bpm measured";
        EXPECT_GT(c.bpm, lastBpm);
        lastBpm = c.bpm;
        EXPECT_GT(m.rmsDb, -30.0);
        EXPECT_LT(m.rmsDb, -6.0);
        // The step from last sample to first may be four times the mean step. The added 0.01 keeps
        // the limit from vanishing in very smooth music.
        EXPECT_LE(m.seamJump, 4.0 * m.typicalJump + 0.01) << "the end runs on into the start";
    }
}
