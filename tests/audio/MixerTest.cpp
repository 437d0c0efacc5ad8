#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/audio/AudioMix.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

namespace {

// A full-scale step, the worst a click can be, is 2; a ramp over the fade length moves a
// held level of 0.8 by 0.0125 a sample.
constexpr float ClickThreshold = 0.02f;

// Builds a mono 16-bit PCM file in memory whose samples all have the same value. Level has to lie
// within -1 and 1 to fit the sample type.
std::string Wav(float level, int frames) {
    std::string s;
    // Writes the lowest byte first, as WAV wants it, whatever the byte order of the machine: 16 in
    // 4 bytes becomes 10 00 00 00 in hex.
    auto put = [&s](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    s += "RIFF";
    // The RIFF size covers everything after its own field, which is 36 bytes of headers and 2 for
    // each sample. For 100 frames that is 236, and the data size further down is 200.
    put(36u + static_cast<std::uint32_t>(frames) * 2u, 4);
    s += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(Mixer::Rate, 4);
    put(Mixer::Rate * 2, 4);
    put(2, 2);
    put(16, 2);
    s += "data";
    put(static_cast<std::uint32_t>(frames) * 2u, 4);
    // Cut to a signed sample first, so that a negative level would keep its two's complement bits.
    // A level of 0.8 gives 26213.
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(level * 32767.0f));
    for (int i = 0; i < frames; ++i)
        put(value, 2);
    return s;
}

float LargestJump(const std::vector<float>& samples) {
    // The first sample counts as a step up from silence, so a clip that starts without a ramp is
    // caught. No samples give 0.
    float jump = std::abs(samples.empty() ? 0.0f : samples[0]);
    for (std::size_t i = 1; i < samples.size(); ++i)
        jump = std::max(jump, std::abs(samples[i] - samples[i - 1]));
    return jump;
}

float Loudest(const std::vector<float>& samples) {
    float loudest = 0.0f;
    for (const float v : samples)
        loudest = std::max(loudest, std::abs(v));
    return loudest;
}

float Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float v : samples)
        sum += static_cast<double>(v) * v;
    // Dividing by at least 1 makes an empty vector give 0 and not NaN.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(samples.size(), 1))));
}

// A flat clip: anything but a flat line in the output comes from the mixer's edges.
class MixerTest : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-mixer");
        std::filesystem::create_directories(folder + "/sounds");
        std::ofstream(folder + "/sounds/flat.wav", std::ios::binary) << Wav(0.8f, Mixer::Rate / 2);
        std::ofstream(folder + "/sounds/quiet.wav", std::ios::binary) << Wav(0.04f, Mixer::Rate / 2);
        // Read before SetRoot overwrites it, since TearDown needs the old value.
        previousRoot = AssetRoot::Root();
        AssetRoot::SetRoot(folder);
    }
    void TearDown() override {
        AssetRoot::SetRoot(previousRoot);
        std::filesystem::remove_all(folder);
    }
    static SoundSource& Source(TestScene& scene, const char* name, const char* clip = "sounds/flat.wav") {
        SoundSource& source = scene.Add(name).Attach<SoundSource>();
        source.clip = clip;
        return source;
    }
    // Appends to out, so several calls make one unbroken recording and a step at the seam between
    // two calls is seen as well. The span is taken after the resize, which may move the samples.
    static void Render(Mixer& mixer, int frames, std::vector<float>& out) {
        const std::size_t from = out.size();
        out.resize(from + static_cast<std::size_t>(frames));
        mixer.Render(std::span<float>(out.data() + from, static_cast<std::size_t>(frames)));
    }
    std::string folder;
    std::string previousRoot;
};

}  // namespace

TEST_F(MixerTest, EveryEdgeOfAClipRampsSoNoSampleJumps) {
    // Each case first plays 2000 samples, then brings about its edge, and then renders 2000 more
    // after a Follow, so the edge lies inside the recording.
    enum class Edge { Start, Stop, End, Replay, Steal, SourceGone, VolumeDrop, Pause };
    struct Case {
        const char* name;
        Edge edge;
    };
    const Case cases[] = {{"start", Edge::Start},
                          {"stop mid-clip", Edge::Stop},
                          {"natural end", Edge::End},
                          {"replay", Edge::Replay},
                          {"voice stolen", Edge::Steal},
                          {"source destroyed", Edge::SourceGone},
                          {"volume drop", Edge::VolumeDrop},
                          {"pause and resume", Edge::Pause}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        SoundSource& source = Source(scene, "Speaker");
        scene.Frames(1);
        Mixer mixer;
        std::vector<float> out;
        source.Play();
        mixer.Follow(scene.GetEngine());
        Render(mixer, 2000, out);
        switch (c.edge) {
            case Edge::Start:
                break;
            case Edge::Stop:
                source.Stop();
                break;
            case Edge::End:
                // The clip is half a second long, so with the 2000 samples already played this
                // runs past its end.
                Render(mixer, Mixer::Rate / 2, out);
                break;
            case Edge::Replay:
                source.Play();
                break;
            case Edge::Steal:
                // Together with the voice already sounding this makes MaxVoices + 1, so one has to
                // go at the Follow below. All the volumes are set before that call, and the choice
                // is made with the new ones.
                for (int i = 0; i < Mixer::MaxVoices; ++i) {
                    SoundSource& loud = Source(scene, "Loud");
                    loud.volume = 0.01f;  // quiet, so the sum stays in range; the flat one is louder
                    loud.Play();
                }
                source.volume = 0.001f;  // now the quietest: the one to go
                break;
            case Edge::SourceGone:
                // The source goes with its object, so the reference must not be used from here on.
                SceneObject::Destroy(source.Object());
                scene.Frames(1);
                break;
            case Edge::VolumeDrop:
                source.volume = 0.1f;
                break;
            case Edge::Pause:
                mixer.Pause();
                Render(mixer, 1000, out);
                // Only the last 500 of the 1000 paused samples are checked, when the fade-out is
                // long over.
                EXPECT_EQ(Loudest(std::vector<float>(out.end() - 500, out.end())), 0.0f)
                    << "silent while paused";
                mixer.Resume();
                break;
        }
        // Apart from the pause, which is told to the mixer directly, nothing done in the switch
        // reaches it before this call.
        mixer.Follow(scene.GetEngine());
        Render(mixer, 2000, out);
        EXPECT_GT(Loudest(out), 0.5f) << "the clip was heard";
        EXPECT_LE(LargestJump(out), ClickThreshold);
        // LargestJump also counts the first of the ten samples from zero, so a clip still held at
        // 0.8 gives 0.8 + 0.8 = 1.6. The limit of 2 lets the cases pass that go on sounding, while
        // an ended clip must stay below the click threshold.
        EXPECT_LE(LargestJump(std::vector<float>(out.end() - 10, out.end())) + std::abs(out.back()),
                  c.edge == Edge::Start || c.edge == Edge::Replay || c.edge == Edge::VolumeDrop ||
                          c.edge == Edge::Pause || c.edge == Edge::Steal
                      ? 2.0f
                      : ClickThreshold)
            << "an ended clip has faded to silence";
    }
}

TEST_F(MixerTest, OverTheCapTheQuietestEffectGoesFirstAndMusicStays) {
    TestScene scene;
    SoundSource& music = Source(scene, "Music", "sounds/quiet.wav");
    music.isMusic = true;
    music.loop = true;
    music.volume = 0.01f;  // quieter than every effect, and still kept
    std::vector<SoundSource*> effects;
    for (int i = 0; i < Mixer::MaxVoices + 3; ++i) {
        SoundSource& s = Source(scene, "Effect", "sounds/quiet.wav");
        // With 19 effects, i * 7 modulo 19 takes each value from 0 to 18 once, so the volumes are
        // all different and come in mixed order: 0.05, 0.33, 0.61, 0.13 and so on up to 0.77 at
        // the loudest.
        s.volume = 0.05f + 0.04f * static_cast<float>((i * 7) % (Mixer::MaxVoices + 3));
        effects.push_back(&s);
    }
    scene.Frames(1);
    Mixer mixer;
    music.Play();
    mixer.Follow(scene.GetEngine());
    // Following after each Play makes the mixer apply its cap to one newcomer at a time and not to
    // the whole crowd at once.
    for (SoundSource* s : effects) {
        s->Play();
        mixer.Follow(scene.GetEngine());
    }
    EXPECT_EQ(mixer.PlayingVoices(), Mixer::MaxVoices);
    std::vector<const SoundSource*> dropped;
    for (const Mixer::Mark& mark : mixer.Marks()) {
        if (mark.kind == Mixer::MarkKind::Release)
            dropped.push_back(mark.source);
    }
    ASSERT_EQ(dropped.size(), 4u);  // the music and 19 effects, 16 kept
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), &music), 0) << "music is dropped last";
    // Sorted from quiet to loud, the first four, with volumes 0.05 to 0.17, are the ones expected
    // to go. The loop below therefore starts at index 4.
    std::vector<SoundSource*> byVolume = effects;
    std::stable_sort(byVolume.begin(), byVolume.end(),
                     [](const SoundSource* a, const SoundSource* b) { return a->volume < b->volume; });
    // Each newcomer pushes out the quietest voice of its moment, so the survivors are
    // the 15 loudest effects and the music.
    for (std::size_t i = 4; i < byVolume.size(); ++i)
        EXPECT_EQ(std::count(dropped.begin(), dropped.end(), byVolume[i]), 0)
            << "volume " << byVolume[i]->volume;
}

TEST_F(MixerTest, FarAndBehindSoundQuieterThanNearAndAhead) {
    struct Case {
        const char* name;
        glm::vec3 position;
        float lowest;
        float highest;  // of the level heard, as a share of the same sound right ahead
    };
    // The camera stands at the origin and +z is ahead of it. At five times the near distance the
    // level is down to 1/5, behind the camera it is 0.4, and to the side it loses nothing.
    const Case cases[] = {
        {"ahead, near", {0, 0, 5}, 0.99f, 1.01f},
        {"ahead, five times the near distance", {0, 0, 5 * Mixer::NearDistance}, 0.19f, 0.21f},
        {"behind, near", {0, 0, -5}, 0.39f, 0.41f},
        {"beside", {5, 0, 0}, 0.99f, 1.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        scene.Add("Camera").Attach<Camera>();
        SoundSource& source = Source(scene, "Speaker");
        source.spatial = true;
        source.Object().SetPosition(c.position);
        scene.Frames(1);
        Mixer mixer;
        source.Play();
        mixer.Follow(scene.GetEngine());
        std::vector<float> out;
        Render(mixer, 4000, out);
        // Sample 3000 lies past the fade-in. Dividing by the clip's own level leaves the mixer's
        // gain: 0.16 heard gives a share of 0.2.
        const float share = out[3000] / 0.8f;
        EXPECT_GE(share, c.lowest);
        EXPECT_LE(share, c.highest);
    }
}

TEST_F(MixerTest, APauseHoldsEveryVoiceWhereItIsAndResumeGoesOnFromThere) {
    std::ofstream(folder + "/sounds/tone.json") << R"({"tempo": 60, "beats": 2, "loop": true,
        "instruments": {"a": {"wave": "sine", "sustain": 1, "attack": 0.01}},
        "tracks": [{"instrument": "a", "notes": [[0, 57, 1.5], [1, 64, 1]]}]})";
    std::vector<float> paused;
    std::vector<float> straight;
    for (const bool pause : {true, false}) {
        TestScene scene;
        SoundSource& source = Source(scene, "Speaker", "sounds/tone.json");
        source.loop = true;
        scene.Frames(1);
        Mixer mixer;
        source.Play();
        mixer.Follow(scene.GetEngine());
        std::vector<float>& out = pause ? paused : straight;
        Render(mixer, 3000, out);
        if (pause) {
            mixer.Pause();
            Render(mixer, 5000, out);
            EXPECT_TRUE(mixer.IsPaused());
            out.resize(3000 + Mixer::FadeFrames);  // what sounded until the pause had faded
            mixer.Resume();
        } else {
            Render(mixer, Mixer::FadeFrames, out);
        }
        Render(mixer, 3000, out);
    }
    ASSERT_EQ(paused.size(), straight.size());
    // Past the fades (and the limiter's look-ahead, by which all output lags) the two agree
    // sample for sample: no sound was skipped or repeated.
    for (std::size_t i = 3000 + 2 * Mixer::FadeFrames + Mixer::LookaheadFrames; i < paused.size(); i += 97)
        EXPECT_EQ(paused[i], straight[i]) << "sample " << i;
}

TEST_F(MixerTest, MusicAndEffectsFollowTheScenesVolumes) {
    TestScene scene;
    AudioMix& mix = scene.Add("Mix").Attach<AudioMix>();
    SoundSource& music = Source(scene, "Music");
    music.isMusic = true;
    music.loop = true;
    SoundSource& effect = Source(scene, "Effect", "sounds/quiet.wav");
    effect.loop = true;
    scene.Frames(1);
    struct Case {
        float music;
        float effects;
        float heard;
    };
    // The level heard is 0.8 times the music volume plus 0.04 times the effects volume: 0.5 and 0
    // give 0.4, and 0 and 1 give 0.04.
    const Case cases[] = {{1.0f, 1.0f, 0.84f}, {0.5f, 0.0f, 0.4f}, {0.0f, 1.0f, 0.04f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", effects " << c.effects);
        // A new mixer for each row, so that no voice or fade of the row before is left in the sum.
        Mixer mixer;
        mix.musicVolume = c.music;
        mix.effectsVolume = c.effects;
        music.Play();
        effect.Play();
        mixer.Follow(scene.GetEngine());
        std::vector<float> out;
        Render(mixer, Mixer::Rate, out);
        EXPECT_NEAR(out[16000], c.heard, 1e-3f);  // past the music's fade-in, clear of the loops' seams
    }
    // This changes the scene's side only; the mixer learns of it at the next Follow, and of the
    // resume in the same way.
    mix.Pause();
    Mixer mixer;
    mixer.Follow(scene.GetEngine());
    EXPECT_TRUE(mixer.IsPaused()) << "the scene's pause reaches the mixer";
    mix.Resume();
    mixer.Follow(scene.GetEngine());
    EXPECT_FALSE(mixer.IsPaused());
}

TEST_F(MixerTest, EveryClipOfTheGameLoadsAndRendersWithinRange) {
    // Replaces the temporary root for this test; TearDown still restores the one that was saved in
    // SetUp.
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    ClipBank bank(Mixer::Rate);
    for (const char* folderName : {"sounds", "music"}) {
        // Subfolders are not entered, and every entry found is handed to the bank as a clip, so
        // whatever is put in these two folders has to be one.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(HEARTRUN_SOURCE_DIR) +
                                                                     "/assets/" + folderName)) {
            // The bank takes paths relative to the asset root, so the folder is put back in front
            // of the bare file name.
            const std::string path = std::string(folderName) + "/" + entry.path().filename().string();
            SCOPED_TRACE(path);
            const Clip& clip = bank.Get(path);
            EXPECT_GT(clip.samples.size(), 100u);
            EXPECT_GT(Loudest(clip.samples), 0.1f);
            EXPECT_LE(Loudest(clip.samples), 1.0f);
            // A peak alone would let a single click pass. One sample of 0.4 among 10000 silent
            // ones clears the 0.1 above, but its RMS is only 0.004.
            EXPECT_GT(Rms(clip.samples), 0.005f);
        }
    }
}
