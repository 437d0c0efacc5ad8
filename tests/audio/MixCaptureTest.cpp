#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/audio/MixCapture.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/WavInfo.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

// The recording behind --audio-out: every frame's worth of sound, paused frames included,
// written as a WAV file a player can open.
namespace {

constexpr const char* Tone = R"({"tempo": 60, "beats": 1, "loop": true, "peak": 0.5,
    "instruments": {"a": {"wave": "sine", "sustain": 1}}, "tracks": [{"instrument": "a", "notes": [[0, 69, 1]]}]})";

class Capture : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-mix-capture");
        std::filesystem::create_directories(folder + "/sounds");
        std::ofstream(folder + "/sounds/tone.json") << Tone;
        previousRoot = AssetRoot::Root();
        AssetRoot::SetRoot(folder);
        Log::SetEchoToStderr(false);
        Log::ClearRing();
    }
    void TearDown() override {
        Log::SetEchoToStderr(true);
        AssetRoot::SetRoot(previousRoot);
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::string previousRoot;
};

}  // namespace

TEST_F(Capture, RecordsEveryFrameOfTheRunThePausedOnesIncluded) {
    TestScene scene;
    SoundSource& tone = scene.Add("Tone").Attach<SoundSource>();
    tone.clip = "sounds/tone.json";
    tone.loop = true;
    tone.playOnActivate = true;
    scene.Frames(1);
    MixCapture capture(scene.GetEngine().RunSeconds());
    scene.GetEngine().AddOutput(capture);
    scene.Frames(60);
    scene.GetEngine().Pause();
    scene.Frames(30);  // game time stands still; the sound holds, the recording goes on
    scene.GetEngine().Resume();
    scene.Frames(30);
    scene.GetEngine().RemoveOutput(capture);
    EXPECT_NEAR(static_cast<double>(capture.Samples().size()), 2.0 * Mixer::Rate, 2.0);
    EXPECT_FALSE(capture.Truncated());

    ASSERT_TRUE(capture.Write(folder + "/run.wav").IsOk());
    const Result<WavInfo> wav = ReadWav(folder + "/run.wav", true);
    ASSERT_TRUE(wav.IsOk()) << wav.Error();
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->sampleRate, Mixer::Rate);
    EXPECT_EQ(wav->bitsPerSample, 16);
    ASSERT_EQ(wav->samples.size(), capture.Samples().size() * 2);
    auto at = [&](double seconds) {
        const auto i = static_cast<std::size_t>(seconds * Mixer::Rate) * 2;
        return static_cast<std::int16_t>(
            static_cast<std::uint16_t>(wav->samples[i] | (wav->samples[i + 1] << 8)));
    };
    auto loudest = [&](double from, double to) {
        int most = 0;
        for (double t = from; t < to; t += 1.0 / Mixer::Rate)
            most = std::max(most, std::abs(static_cast<int>(at(t))));
        return most;
    };
    EXPECT_GT(loudest(0.5, 0.9), 5000) << "the tone, before the pause";
    EXPECT_EQ(loudest(1.1, 1.45), 0) << "silence while paused";
    EXPECT_GT(loudest(1.7, 1.95), 5000) << "the tone again after it";
}

TEST_F(Capture, ARunLongerThanTheLimitKeepsItsStartAndSaysSo) {
    TestScene scene;
    scene.Frames(1);
    MixCapture capture(scene.GetEngine().RunSeconds(), 0.5);
    scene.GetEngine().AddOutput(capture);
    scene.Frames(60);
    scene.GetEngine().RemoveOutput(capture);
    EXPECT_EQ(capture.Samples().size(), static_cast<std::size_t>(Mixer::Rate / 2));
    EXPECT_TRUE(capture.Truncated());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "the recorded sound stops at 0.5 s; the run goes on"));
    EXPECT_EQ(Log::CountOf(LogLevel::Warning), 1u) << "once";
}

TEST_F(Capture, AFileThatCannotBeWrittenSaysWhere) {
    TestScene scene;
    scene.Frames(1);
    MixCapture capture(scene.GetEngine().RunSeconds());
    const Status written = capture.Write(folder + "/no/such/folder/run.wav");
    ASSERT_FALSE(written.IsOk());
    EXPECT_NE(written.Error().find(folder + "/no/such/folder/run.wav: cannot write the sound"),
              std::string::npos)
        << written.Error();
}
