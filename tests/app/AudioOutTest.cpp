#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunBinary.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavInfo.h"
#include "support/Commands.h"

// `--audio-out FILE.wav` writes the mix of a scripted run as it would sound, and changes
// nothing else about the run.
namespace {

std::string LevelRun(const std::string& rest) {
    return "--headless --data-dir data --scene 4 --script '" + std::string(HEARTRUN_SOURCE_DIR) +
           "/tests/scenario/level4_solved.script' " + rest;
}

}  // namespace

TEST(AudioOut, WritesTheWholeRunAsAWavFileAndLeavesTheReportAsItIs) {
    const BinaryRun plain = RunHeartrun(LevelRun("--report report.json"));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const BinaryRun recorded = RunHeartrun(LevelRun("--report report.json --audio-out mix.wav"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string report = ReadWholeFile(plain.folder + "/report.json");
    EXPECT_EQ(ReadWholeFile(recorded.folder + "/report.json"), report) << "byte for byte";

    const Result<WavInfo> wav = ReadWav(recorded.folder + "/mix.wav", true);
    ASSERT_TRUE(wav.IsOk()) << wav.Error();
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->sampleRate, Mixer::Rate);
    EXPECT_EQ(wav->bitsPerSample, 16);
    // Every frame of the run is heard, its pauses included.
    const nlohmann::json parsed = ParseJsonOrFail(report, "the report");
    const double seconds = parsed["frames"].get<double>() / 60.0;
    EXPECT_NEAR(wav->Seconds(), seconds, 1.0 / 60.0);
    double energy = 0.0;
    for (std::size_t i = 0; i + 1 < wav->samples.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(wav->samples[i] | (wav->samples[i + 1] << 8)));
        energy += static_cast<double>(v) * v;
    }
    const double rms = std::sqrt(energy / static_cast<double>(wav->samples.size() / 2)) / 32768.0;
    EXPECT_GT(rms, 0.02) << "the music and the warnings are in it";
}

TEST(AudioOut, ASoundFileThatCannotBeWrittenFailsBeforeTheRun) {
    const std::string taken = testing::TempDir() + "heartrun-audio-out-taken.wav";
    std::filesystem::create_directories(taken);
    struct Case {
        std::string target;
        std::string message;
    };
    const Case cases[] = {
        {"missing/mix.wav", "missing/mix.wav: cannot write the sound: no folder missing"},
        {taken, taken + ": cannot write the sound: it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const BinaryRun run = RunHeartrun(LevelRun("--audio-out " + Quoted(c.target)));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(run.folder + "/data/Saved.data")) << "the run never started";
    }
    std::filesystem::remove_all(taken);
}
