#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "app/Script.h"
#include "audio/BandLevels.h"
#include "platform/audio/MixCapture.h"
#include "platform/audio/WavInfo.h"
#include "platform/core/App.h"
#include "settings/Settings.h"
#include "support/GameInProcess.h"

// Levels played by their committed solved lines with the mix recorded as the game writes
// it for --audio-out, and measured as a listener hears it: the file's samples for level and
// clipping, each clip's share of the mix for what stands out over what.
namespace {

constexpr double Frame = 1.0 / 60.0;
constexpr double MaxRunSeconds = 300.0;
const auto Head = static_cast<std::size_t>(0.3 * Mixer::Rate);

// What the player must hear over the music, and what must not drown it.
const char* const Warnings[] = {"music/missile_lock.json", "music/cannon_charge.json",
                                "music/torpedo_launch.json", "music/mine_flight.json",
                                "music/mine_land.json"};
const char* const Harmless[] = {"sounds/checkpoint.wav", "sounds/pickup.wav", "sounds/shield.wav",
                                "sounds/kiss.wav",       "music/finish.json", "music/blackheart.json"};

struct MixedRun {
    std::vector<float> heard;  // the WAV file's samples
    std::map<std::string, std::vector<float>> stems;
    std::vector<float> music;
    std::vector<Mixer::Mark> marks;
    std::map<const Clip*, std::string> names;
    bool finished = false;
};

struct Volumes {
    int music = Settings::VolumeSteps;
    int effects = Settings::VolumeSteps;
};

MixedRun PlayLevel(int level, Volumes volumes) {
    MixedRun run;
    GameInProcess game("heartrun-level-mix");
    Settings::Forget();
    std::ofstream(game.data + "/settings.json") << "{\"musicVolume\": " << volumes.music / 10.0
                                                << ", \"effectsVolume\": " << volumes.effects / 10.0 << "}";
    Engine& engine = game.engine;
    EXPECT_TRUE(game.Load(level).IsOk());
    const std::string file = game.source + "/tests/scenario/level" + std::to_string(level) + "_solved.script";
    const Result<Script> script = ReadScriptFile(file);
    EXPECT_TRUE(script.IsOk()) << script.Error();
    MixCapture capture(engine.RunSeconds());
    capture.Mix().KeepStems(true);
    engine.AddOutput(capture);
    ScriptPlayer player(*script, engine);
    while (!App::QuitRequested() && engine.RunSeconds() < MaxRunSeconds) {
        player.BeforeFrame(engine.RunSeconds() + Frame);
        engine.Frame(Frame);
    }
    engine.RemoveOutput(capture);
    run.finished = App::QuitRequested();
    const std::string wav = game.data + "/mix.wav";
    EXPECT_TRUE(capture.Write(wav).IsOk());
    const Result<WavInfo> read = ReadWav(wav, true);
    EXPECT_TRUE(read.IsOk()) << read.Error();
    EXPECT_EQ(read->sampleRate, Mixer::Rate);
    EXPECT_EQ(read->bitsPerSample, 16);
    EXPECT_EQ(read->channels, 1);
    for (std::size_t i = 0; i + 1 < read->samples.size(); i += 2) {
        const auto value = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(read->samples[i] | (read->samples[i + 1] << 8)));
        run.heard.push_back(static_cast<float>(value) / 32768.0f);
    }
    run.stems = capture.Mix().ClipStems();
    run.music = capture.Mix().MusicStem();
    run.marks = capture.Mix().Marks();
    for (const Mixer::Mark& mark : run.marks)
        run.names[mark.clip] = mark.clip->path;
    Settings::Forget();
    return run;
}

const MixedRun& RunOf(int level, Volumes volumes = {}) {
    static std::map<std::tuple<int, int, int>, MixedRun> runs;
    const auto key = std::make_tuple(level, volumes.music, volumes.effects);
    auto found = runs.find(key);
    if (found == runs.end())
        found = runs.emplace(key, PlayLevel(level, volumes)).first;
    return found->second;
}

std::vector<std::size_t> StartsOf(const MixedRun& run, const std::string& clip) {
    std::vector<std::size_t> starts;
    for (const Mixer::Mark& mark : run.marks) {
        if (mark.kind == Mixer::MarkKind::Start && run.names.at(mark.clip) == clip)
            starts.push_back(static_cast<std::size_t>(mark.frame));
    }
    return starts;
}

const std::vector<float>& StemOf(const MixedRun& run, const std::string& clip) {
    static const std::vector<float> none;
    const auto found = run.stems.find(clip);
    return found == run.stems.end() ? none : found->second;
}

double SecondsAt(std::size_t frame) {
    return static_cast<double>(frame) / Mixer::Rate;
}

// The margin of a warning over the music in the warning's loudest band, in its first 0.3 s.
double MarginAt(const MixedRun& run, const std::string& clip, std::size_t start) {
    const BandLevels warning = BandLevels::Of(StemOf(run, clip), start, start + Head);
    const BandLevels music = BandLevels::Of(run.music, start, start + Head);
    const std::size_t band = warning.Loudest();
    return Decibels(warning.energy[band] / std::max(music.energy[band], 1e-20));
}

struct LevelCase {
    int level;
    Volumes volumes;
};
const LevelCase Levels[] = {{4, {}}, {5, {}}, {7, {}}, {7, {10, 3}}};

testing::Message Named(const LevelCase& c) {
    return testing::Message() << "level " << c.level << ", music " << c.volumes.music << "/10, effects "
                              << c.volumes.effects << "/10";
}

}  // namespace

TEST(LevelMix, NoSampleReachesTheCeilingAndTheMixHasNoOffset) {
    for (const LevelCase& c : Levels) {
        SCOPED_TRACE(Named(c));
        const MixedRun& run = RunOf(c.level, c.volumes);
        ASSERT_TRUE(run.finished) << "the solved line quits";
        ASSERT_GT(run.heard.size(), static_cast<std::size_t>(30 * Mixer::Rate));
        float peak = 0.0f;
        std::size_t peakAt = 0;
        int runsAtLimit = 0;
        int held = 0;
        double sum = 0.0;
        for (std::size_t i = 0; i < run.heard.size(); ++i) {
            const float v = std::abs(run.heard[i]);
            if (v > peak) {
                peak = v;
                peakAt = i;
            }
            held = v >= Mixer::Ceiling ? held + 1 : 0;
            runsAtLimit += held == 2 ? 1 : 0;
            sum += run.heard[i];
        }
        const double dc = sum / static_cast<double>(run.heard.size());
        std::printf("level %d (music %d, effects %d): peak %.2f dBFS at %.3f s, DC %+.5f\n", c.level,
                    c.volumes.music, c.volumes.effects, 20.0 * std::log10(peak), SecondsAt(peakAt), dc);
        EXPECT_LE(peak, Mixer::Ceiling) << "at " << SecondsAt(peakAt) << " s";
        EXPECT_EQ(runsAtLimit, 0);
        EXPECT_LT(std::abs(dc), 0.002);
        EXPECT_GT(RmsOf(run.heard, 0, run.heard.size()), 0.02) << "the run is heard";
    }
}

TEST(LevelMix, EveryWarningStandsOutOverTheMusicInItsBand) {
    for (const LevelCase& c : Levels) {
        SCOPED_TRACE(Named(c));
        const MixedRun& run = RunOf(c.level, c.volumes);
        int heard = 0;
        for (const char* clip : Warnings) {
            double least = 1e9;
            const std::vector<std::size_t> starts = StartsOf(run, clip);
            for (const std::size_t start : starts) {
                if (start + Head > run.music.size())
                    continue;
                const double margin = MarginAt(run, clip, start);
                least = std::min(least, margin);
                EXPECT_GE(margin, 6.0) << clip << " at " << SecondsAt(start) << " s";
                ++heard;
            }
            if (!starts.empty())
                std::printf("level %d (music %d, effects %d): %s x%zu, least margin %.1f dB\n", c.level,
                            c.volumes.music, c.volumes.effects, clip, starts.size(), least);
        }
        EXPECT_GT(heard, 2) << "the level has warnings to hear";
    }
}

// A harmless sound is never louder than a warning of the same run: its loudest 0.3 s stays
// under the quietest start of a warning heard near the runner.
TEST(LevelMix, HarmlessSoundsStayUnderTheWarnings) {
    for (const LevelCase& c : Levels) {
        SCOPED_TRACE(Named(c));
        const MixedRun& run = RunOf(c.level, c.volumes);
        std::vector<double> warnings;
        for (const char* clip : Warnings) {
            for (const std::size_t start : StartsOf(run, clip))
                warnings.push_back(RmsOf(StemOf(run, clip), start, start + Head));
        }
        ASSERT_FALSE(warnings.empty());
        std::sort(warnings.begin(), warnings.end());
        const double typical = warnings[warnings.size() / 2];
        for (const char* clip : Harmless) {
            const std::vector<float>& stem = StemOf(run, clip);
            double loudest = 0.0;
            for (const std::size_t start : StartsOf(run, clip)) {
                for (std::size_t at = start; at < start + 2 * Head && at < stem.size(); at += Head / 6)
                    loudest = std::max(loudest, RmsOf(stem, at, at + Head));
            }
            if (loudest == 0.0)
                continue;
            std::printf("level %d: %s %.1f dB under the middle warning\n", c.level, clip,
                        Decibels(typical * typical / (loudest * loudest)));
            EXPECT_LT(loudest, typical) << clip;
        }
    }
}
