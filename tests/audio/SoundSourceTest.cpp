/*
 * Tests how long a SoundSource's clip lasts and when the source counts as playing. MakeWav builds
 * WAV files in memory, and the fixture writes them to a temporary assets folder that AssetRoot
 * points to while a test runs. Each source lives in a TestScene, whose clock the tests advance to
 * see playback end. The last test reads the game's own assets instead.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "support/TestScene.h"

namespace {
// WAV numbers are little-endian, so the low byte goes first whatever the machine's own order:
// 0x1234 becomes 34 12.
void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}

struct WavSpec {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::uint32_t frames = 22050;
    bool listChunkFirst = false;
    std::uint32_t claimedDataBytes = 0;  // 0: the true size
};

// Builds the body first, because the RIFF size counts everything after itself, "WAVE" included.
// The sample bytes are all zero, as only the lengths matter here.
std::string MakeWav(const WavSpec& w) {
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(w.channels * w.bits / 8);
    const std::uint32_t dataBytes = w.frames * frameBytes;
    std::string body = "WAVE";
    if (w.listChunkFirst) {
        body += "LIST";
        // The chunk size says 5 although 6 bytes follow, since RIFF leaves the pad byte out of the
        // count. A reader that skips only 5 bytes misses the next chunk.
        Put32(body, 5);
        body += "hello";
        // This must be a char: the string literal "\0" would append nothing.
        body += '\0';  // pad to even
    }
    body += "fmt ";
    Put32(body, 16);
    // Format 1 is plain PCM. After it come channels, sample rate, bytes per second, bytes per
    // frame and bits per sample, in the order the format fixes.
    Put16(body, 1);
    Put16(body, static_cast<std::uint16_t>(w.channels));
    Put32(body, static_cast<std::uint32_t>(w.rate));
    Put32(body, static_cast<std::uint32_t>(w.rate) * frameBytes);
    Put16(body, static_cast<std::uint16_t>(frameBytes));
    Put16(body, static_cast<std::uint16_t>(w.bits));
    body += "data";
    // Only the header can carry a false size; the data appended below keeps its true length.
    Put32(body, w.claimedDataBytes != 0 ? w.claimedDataBytes : dataBytes);
    body.append(dataBytes, '\0');
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

// An assets folder of its own, restored afterwards.
class SoundSourceTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so different tests of this fixture do not share a
        // folder.
        folder =
            std::filesystem::temp_directory_path() /
            ("heartrun-sound-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder / "sounds");
        // Read before SetRoot replaces it, or TearDown would restore the temporary folder.
        previousRoot = AssetRoot::Root();
        AssetRoot::SetRoot(folder.string());
    }
    void TearDown() override {
        AssetRoot::SetRoot(previousRoot);
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes as they are; text mode may translate line ends on some
        // platforms.
        std::ofstream out(folder / "sounds" / name, std::ios::binary);
        out << bytes;
    }
    SoundSource& Source(TestScene& scene, const std::string& clip) {
        SoundSource& s = scene.Add("Speaker").Attach<SoundSource>();
        s.clip = clip;
        return s;
    }
    std::filesystem::path folder;
    std::string previousRoot;
};
}  // namespace

TEST_F(SoundSourceTest, ClipLengthComesFromTheWavHeader) {
    struct Case {
        const char* name;
        WavSpec spec;
        float seconds;
    };
    // In the last row 5000 frames of 2 bytes at 10000 Hz give 0.5 s. Trusting the claimed 1000000
    // bytes would give 50 s.
    const Case cases[] = {
        {"mono 16-bit, one second", {1, 22050, 16, 22050}, 1.0f},
        {"stereo 16-bit, half a second at 44.1 kHz", {2, 44100, 16, 22050}, 0.5f},
        {"mono 8-bit, a quarter second", {1, 8000, 8, 2000}, 0.25f},
        {"a chunk before the format", {1, 22050, 16, 11025, true}, 0.5f},
        {"data chunk claims more than the file holds", {1, 10000, 16, 5000, false, 1000000}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the same file, so a length remembered from the row before would show
        // up as a failure.
        Write("clip.wav", MakeWav(c.spec));
        TestScene scene;
        SoundSource& source = Source(scene, "sounds/clip.wav");
        EXPECT_NEAR(source.ClipLength(), c.seconds, 1e-4f);
    }
}

TEST_F(SoundSourceTest, BadOrMissingClipsLastZeroAndSayWhy) {
    struct Case {
        const char* name;
        const char* clip;
        std::string bytes;
    };
    // The cut at 30 bytes falls inside the format chunk: its content starts at byte 20, so 10 of
    // its 16 bytes are left. Empty bytes mean that no file is written.
    const Case cases[] = {
        {"not a wav", "sounds/text.wav", "this is not a sound"},
        {"missing file", "sounds/nothing.wav", ""},
        {"truncated header", "sounds/short.wav", MakeWav({}).substr(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            Write(std::filesystem::path(c.clip).filename().string(), c.bytes);
        TestScene scene;
        SoundSource& source = Source(scene, c.clip);
        EXPECT_EQ(source.ClipLength(), 0.0f);
        EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
        // Asking again must give the same zero without a second log entry.
        EXPECT_EQ(source.ClipLength(), 0.0f);
        EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u) << "logged once per clip";
    }
    TestScene scene;
    EXPECT_EQ(Source(scene, "").ClipLength(), 0.0f);
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u) << "no clip is not an error";
}

TEST_F(SoundSourceTest, PlayingLastsAsLongAsTheClip) {
    // 11025 frames at 22050 Hz last 0.5 s, so the checks at 0.4 s and 0.55 s fall on either side
    // of the end.
    Write("half.wav", MakeWav({1, 22050, 16, 11025}));
    TestScene scene;
    SoundSource& source = Source(scene, "sounds/half.wav");
    scene.Frames(1);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    scene.Run(0.4);
    EXPECT_TRUE(source.IsPlaying());
    scene.Run(0.15);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    scene.Run(0.25);
    source.Play();  // a replay starts the clip over
    // By now 0.65 s have passed since the earlier Play, more than the clip lasts. Only a restart
    // explains that it still plays.
    scene.Run(0.4);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    source.loop = true;
    source.Play();
    // Three seconds is six times the clip's length, so only looping keeps it going.
    scene.Run(3.0);
    EXPECT_TRUE(source.IsPlaying());
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying()) << "deactivation silences it";
}

TEST_F(SoundSourceTest, PlayOnActivatePlaysAtEveryActivation) {
    Write("half.wav", MakeWav({1, 22050, 16, 11025}));
    TestScene scene;
    SoundSource& source = Source(scene, "sounds/half.wav");
    // Set before the scene's first frame, so that the first activation already sees it.
    source.playOnActivate = true;
    scene.Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlayCount(), 1u);
    source.Object().SetActive(false);
    source.Object().SetActive(true);
    EXPECT_EQ(source.PlayCount(), 2u);
}

TEST(SoundAssets, ClipsAndScoresHaveTheirLengths) {
    const std::string previous = AssetRoot::Root();
    // Without the fixture the root is put back by hand at the end. The loop uses EXPECT, which
    // does not return early, so that line is reached even when a length is wrong.
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    struct Case {
        const char* clip;
        float seconds;
    };
    // A score's length follows from its beats: 32 beats at 112 a minute last 17.14 s.
    const Case cases[] = {{"sounds/pickup.wav", 0.32f},
                          {"sounds/checkpoint.wav", 0.7f},
                          {"sounds/shield.wav", 0.6f},
                          {"music/missile_lock.json", 0.25f},
                          {"music/chapter1.json", 32 * 60.0f / 112.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        TestScene scene;
        SoundSource& source = scene.Add("Speaker").Attach<SoundSource>();
        source.clip = c.clip;
        EXPECT_NEAR(source.ClipLength(), c.seconds, 1e-3f);
    }
    AssetRoot::SetRoot(previous);
}
