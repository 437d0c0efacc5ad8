#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "audio/BandLevels.h"
#include "platform/audio/AudioMix.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Score.h"
#include "platform/audio/SoundSource.h"
#include "platform/render/Assets.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

// The master side of the mix: the limiter, sounds started together, and the music making
// room for the sounds that must be heard.
namespace {

// A bass line with drums under a lead, like the game's loops; and a high beeping warning.
constexpr const char* MusicScore = R"({"tempo": 120, "beats": 4, "loop": true, "peak": 0.7,
    "instruments": {"bass": {"wave": "saw", "gain": 0.5, "sustain": 0.7, "cutoff": 700},
                    "lead": {"wave": "square", "gain": 0.25, "sustain": 0.6, "duty": 0.3, "cutoff": 3000},
                    "kick": {"wave": "sine", "gain": 1, "decay": 0.15, "sustain": 0, "slide": -30}},
    "tracks": [{"instrument": "bass", "notes": [[0, 36, 0.45], [0.5, 48, 0.45], [1, 36, 0.45], [1.5, 48, 0.45],
                                               [2, 36, 0.45], [2.5, 48, 0.45], [3, 36, 0.45], [3.5, 48, 0.45]]},
               {"instrument": "lead", "notes": [[0, 76, 1], [1, 79, 1], [2, 81, 1], [3, 84, 1]]},
               {"instrument": "kick", "notes": [[0, 36, 0.25], [1, 36, 0.25], [2, 36, 0.25], [3, 36, 0.25]]}]})";
constexpr const char* WarningScore = R"({"tempo": 240, "beats": 1, "loop": true, "peak": 0.9,
    "instruments": {"beep": {"wave": "square", "gain": 0.3, "sustain": 0.6, "cutoff": 5000}},
    "tracks": [{"instrument": "beep", "notes": [[0, 91, 0.4]]}]})";
constexpr const char* LoudScore = R"({"tempo": 120, "beats": 2, "loop": false, "peak": 1.0,
    "instruments": {"a": {"wave": "square", "sustain": 1, "attack": 0.001}},
    "tracks": [{"instrument": "a", "notes": [[0, 45, 1.5]]}]})";

class MasterMix : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-master-mix");
        std::filesystem::create_directories(folder + "/sounds");
        std::ofstream(folder + "/sounds/music.json") << MusicScore;
        std::ofstream(folder + "/sounds/warning.json") << WarningScore;
        std::ofstream(folder + "/sounds/loud.json") << LoudScore;
        for (int i = 0; i < 6; ++i)
            std::ofstream(folder + "/sounds/loud" + std::to_string(i) + ".json") << LoudScore;
        previousRoot = AssetRoot::Root();
        AssetRoot::SetRoot(folder);
    }
    void TearDown() override {
        AssetRoot::SetRoot(previousRoot);
        std::filesystem::remove_all(folder);
    }
    static SoundSource& Source(TestScene& scene, const std::string& clip) {
        SoundSource& source = scene.Add("Speaker").Attach<SoundSource>();
        source.clip = clip;
        return source;
    }
    static std::vector<float> Render(Mixer& mixer, int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames));
        mixer.Render(std::span<float>(out));
        return out;
    }
    std::string folder;
    std::string previousRoot;
};

float Loudest(const std::vector<float>& samples) {
    float loudest = 0.0f;
    for (const float v : samples)
        loudest = std::max(loudest, std::abs(v));
    return loudest;
}

int RunsAtTheCeiling(const std::vector<float>& samples) {
    int runs = 0;
    int held = 0;
    for (const float v : samples) {
        held = std::abs(v) >= Mixer::Ceiling * 0.999f ? held + 1 : 0;
        runs += held == 2 ? 1 : 0;
    }
    return runs;
}

}  // namespace

TEST_F(MasterMix, TheLimiterKeepsEverySampleUnderTheCeilingWithoutFlattening) {
    struct Case {
        const char* name;
        int sources;  // different full-scale clips started together
    };
    const Case cases[] = {{"one full-scale clip", 1}, {"two at once", 2}, {"six at once", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        for (int i = 0; i < c.sources; ++i)
            Source(scene, "sounds/loud" + std::to_string(i) + ".json").Play();
        scene.Frames(1);
        Mixer mixer;
        mixer.Follow(scene.GetEngine());
        const std::vector<float> out = Render(mixer, Mixer::Rate);
        EXPECT_LE(Loudest(out), Mixer::Ceiling);
        EXPECT_GT(Loudest(out), 0.8f) << "limited, not silenced";
        EXPECT_EQ(RunsAtTheCeiling(out), 0) << "the peaks are lowered, not cut flat";
    }
}

TEST_F(MasterMix, UnderTheCeilingTheLimiterLeavesTheSoundAsItIsOnceThePeakHasGone) {
    TestScene scene;
    SoundSource& loud = Source(scene, "sounds/loud.json");
    SoundSource& music = Source(scene, "sounds/music.json");
    music.loop = true;
    music.volume = 0.5f;
    scene.Frames(1);
    // The same music with a full-scale clip over its start, and alone.
    Mixer limited;
    Mixer alone;
    music.Play();
    alone.Follow(scene.GetEngine());
    loud.Play();
    limited.Follow(scene.GetEngine());
    const std::vector<float> a = Render(limited, 3 * Mixer::Rate);
    const std::vector<float> b = Render(alone, 3 * Mixer::Rate);
    // The loud clip lasts 0.75 s; half a second later the gain is back.
    for (std::size_t i = 5 * Mixer::Rate / 4 + Mixer::Rate / 2; i < a.size(); i += 101)
        EXPECT_NEAR(a[i], b[i], 2e-3f) << "sample " << i;
}

TEST_F(MasterMix, IdenticalClipsStartedInOneFramePlayOnce) {
    TestScene scene;
    std::vector<SoundSource*> volley;
    for (int i = 0; i < 5; ++i)
        volley.push_back(&Source(scene, "sounds/warning.json"));
    SoundSource& single = Source(scene, "sounds/warning.json");
    scene.Frames(1);

    Mixer once;
    single.Play();
    once.Follow(scene.GetEngine());
    const std::vector<float> one = Render(once, Mixer::Rate / 2);
    single.Stop();

    Mixer together;
    for (SoundSource* s : volley)
        s->Play();
    together.Follow(scene.GetEngine());
    EXPECT_EQ(together.PlayingVoices(), 1);
    const std::vector<float> five = Render(together, Mixer::Rate / 2);
    EXPECT_NEAR(Loudest(five), Loudest(one), 1e-4f) << "as loud as one";
    int joined = 0;
    for (const Mixer::Mark& mark : together.Marks())
        joined += mark.kind == Mixer::MarkKind::Joined ? 1 : 0;
    EXPECT_EQ(joined, 4);

    // A shared loop goes on by itself when the voice it was heard through stops.
    SoundSource* first = nullptr;
    for (const Mixer::Mark& mark : together.Marks()) {
        if (mark.kind == Mixer::MarkKind::Start)
            first = const_cast<SoundSource*>(mark.source);
    }
    ASSERT_NE(first, nullptr);
    for (SoundSource* s : volley)
        s->loop = true;
    first->Stop();
    together.Follow(scene.GetEngine());
    (void)Render(together, Mixer::FadeFrames + Mixer::LookaheadFrames);
    // The other four start again together, and so again as one voice.
    EXPECT_EQ(together.PlayingVoices(), 1) << "the others go on";
    EXPECT_GT(Loudest(Render(together, Mixer::Rate / 4)), 0.5f * Loudest(one));

    // Started in different frames, they are separate voices.
    Mixer apart;
    for (SoundSource* s : volley) {
        s->Play();
        apart.Follow(scene.GetEngine());
    }
    EXPECT_EQ(apart.PlayingVoices(), 5);
}

// The warning's band margin over the music in its first 0.3 s, at each pair of the
// settings' volumes.
TEST_F(MasterMix, AWarningStandsOutOverTheMusicAtEveryVolumeSetting) {
    const auto head = static_cast<std::size_t>(0.3 * Mixer::Rate);
    auto margin = [&](int musicSteps, int effectsSteps, bool ducks, double* musicDrop) {
        TestScene scene;
        AudioMix& mix = scene.Add("Mix").Attach<AudioMix>();
        mix.musicVolume = static_cast<float>(musicSteps) / 10.0f;
        mix.effectsVolume = static_cast<float>(effectsSteps) / 10.0f;
        SoundSource& music = Source(scene, "sounds/music.json");
        music.isMusic = true;
        music.loop = true;
        SoundSource& warning = Source(scene, "sounds/warning.json");
        warning.loop = true;
        warning.volume = 0.3f;  // a far, quiet one
        warning.ducksMusic = ducks;
        scene.Frames(1);
        Mixer mixer;
        mixer.KeepStems(true);
        music.Play();
        mixer.Follow(scene.GetEngine());
        (void)Render(mixer, Mixer::Rate);  // past the music's fade-in
        const std::size_t start = Mixer::Rate + Mixer::LookaheadFrames;
        warning.Play();
        mixer.Follow(scene.GetEngine());
        (void)Render(mixer, Mixer::Rate / 2);
        const std::vector<float>& w = mixer.ClipStems().at("sounds/warning.json");
        const std::vector<float>& m = mixer.MusicStem();
        if (musicDrop != nullptr)
            *musicDrop =
                Decibels(std::pow(RmsOf(m, start - head, start) / RmsOf(m, start, start + head), 2.0));
        const BandLevels wb = BandLevels::Of(w, start, start + head);
        const BandLevels mb = BandLevels::Of(m, start, start + head);
        return Decibels(wb.energy[wb.Loudest()] / mb.energy[wb.Loudest()]);
    };
    for (int musicSteps = 1; musicSteps <= 10; ++musicSteps) {
        for (int effectsSteps = 1; effectsSteps <= 10; ++effectsSteps) {
            SCOPED_TRACE(testing::Message()
                         << "music " << musicSteps << "/10, effects " << effectsSteps << "/10");
            EXPECT_GE(margin(musicSteps, effectsSteps, true, nullptr), 6.0);
        }
    }
    // Without ducking, the same warning is lost under loud music; the music is lowered only
    // as far as it needs to be.
    EXPECT_LT(margin(10, 1, false, nullptr), 6.0);
    double drop = 0.0;
    (void)margin(1, 10, true, &drop);
    EXPECT_LT(drop, 0.5) << "quiet music under a loud warning stays as it is";
    (void)margin(10, 1, true, &drop);
    EXPECT_GT(drop, 6.0);
}

TEST_F(MasterMix, TheMusicComesBackWhenTheWarningEndsAndMutedEffectsDuckNothing) {
    for (const float effects : {1.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "effects volume " << effects);
        TestScene scene;
        AudioMix& mix = scene.Add("Mix").Attach<AudioMix>();
        mix.effectsVolume = effects;
        SoundSource& music = Source(scene, "sounds/music.json");
        music.isMusic = true;
        music.loop = true;
        SoundSource& warning = Source(scene, "sounds/warning.json");
        warning.loop = true;
        warning.volume = 0.1f;
        warning.ducksMusic = true;
        scene.Frames(1);
        Mixer ducked;
        Mixer plain;
        music.Play();
        plain.Follow(scene.GetEngine());
        ducked.Follow(scene.GetEngine());
        warning.Play();
        ducked.Follow(scene.GetEngine());
        const std::vector<float> a = Render(ducked, Mixer::Rate);
        const std::vector<float> b = Render(plain, Mixer::Rate);
        const double during = RmsOf(a, Mixer::Rate / 2, Mixer::Rate);
        const double unducked = RmsOf(b, Mixer::Rate / 2, Mixer::Rate);
        if (effects > 0.0f)
            EXPECT_LT(during, unducked * 0.7) << "lowered while the warning sounds";
        else
            EXPECT_NEAR(during, unducked, unducked * 0.01) << "a silent warning asks nothing";
        warning.Stop();
        ducked.Follow(scene.GetEngine());
        const std::vector<float> c = Render(ducked, Mixer::Rate);
        const std::vector<float> d = Render(plain, Mixer::Rate);
        EXPECT_NEAR(RmsOf(c, Mixer::Rate / 2, Mixer::Rate), RmsOf(d, Mixer::Rate / 2, Mixer::Rate),
                    unducked * 0.01)
            << "back to full within half a second";
    }
}

TEST(MusicOffset, EveryLoopOfTheGameAndAnyDutyOfASquareWaveCentresOnZero) {
    for (const float duty : {0.1f, 0.25f, 0.3f, 0.5f, 0.8f}) {
        SCOPED_TRACE(testing::Message() << "duty " << duty);
        const std::string text = R"({"tempo": 120, "beats": 4, "loop": false,
            "instruments": {"a": {"wave": "square", "sustain": 1, "duty": )" +
                                 std::to_string(duty) +
                                 R"(}}, "tracks": [{"instrument": "a", "notes": [[0, 57, 3]]}]})";
        const Result<Score> score = ParseScore(text, "square.json");
        ASSERT_TRUE(score.IsOk()) << score.Error();
        const std::vector<float> samples = RenderScore(*score, Mixer::Rate);
        double sum = 0.0;
        for (const float v : samples)
            sum += v;
        EXPECT_LT(std::abs(sum / static_cast<double>(samples.size())), 0.002);
    }
    int loops = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(HEARTRUN_SOURCE_DIR) + "/assets/music")) {
        const Result<Score> score = ReadScore(entry.path().string());
        ASSERT_TRUE(score.IsOk()) << score.Error();
        if (!score->loop)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<float> samples = RenderScore(*score, Mixer::Rate);
        double sum = 0.0;
        for (const float v : samples)
            sum += v;
        EXPECT_LT(std::abs(sum / static_cast<double>(samples.size())), 0.0005);
        ++loops;
    }
    EXPECT_GE(loops, 4);
}

// Each warning is heard in octaves of its own: its loudest band lies over the bass line and
// the kick drum, and what it has in their octaves is little beside it.
TEST(WarningClips, KeepOutOfTheBassAndDrumOctaves) {
    const std::string previous = AssetRoot::Root();
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    ClipBank bank(Mixer::Rate);
    for (const char* path : {"music/missile_lock.json", "music/cannon_charge.json",
                             "music/torpedo_launch.json", "music/mine_flight.json", "music/mine_land.json"}) {
        SCOPED_TRACE(path);
        const Clip& clip = bank.Get(path);
        const BandLevels bands = BandLevels::Of(clip.samples, 0, clip.samples.size());
        const double loudest = bands.energy[bands.Loudest()];
        std::printf("%s: loudest band %.0f Hz; 62.5-250 Hz %.1f dB under it\n", path,
                    BandLevels::Centres[bands.Loudest()],
                    -Decibels((bands.energy[0] + bands.energy[1] + bands.energy[2]) / loudest));
        EXPECT_GE(BandLevels::Centres[bands.Loudest()], 1000.0f);
        EXPECT_LT(bands.energy[0] + bands.energy[1] + bands.energy[2], loudest / 4.0);
    }
    AssetRoot::SetRoot(previous);
}

// The clips themselves, as the scenes play them at full volume: the loudest 0.3 s of any
// harmless sound stays under the opening 0.3 s of every warning (at the quietest volume a
// warning source is given).
TEST(WarningClips, AreLouderThanEveryHarmlessSound) {
    const std::string previous = AssetRoot::Root();
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    ClipBank bank(Mixer::Rate);
    const auto head = static_cast<std::size_t>(0.3 * Mixer::Rate);
    constexpr double QuietestWarningVolume = 0.7;  // the missile's
    double quietestWarning = 1.0;
    for (const char* path : {"music/missile_lock.json", "music/cannon_charge.json",
                             "music/torpedo_launch.json", "music/mine_flight.json", "music/mine_land.json"}) {
        const Clip& clip = bank.Get(path);
        quietestWarning = std::min(quietestWarning, RmsOf(clip.samples, 0, head) * QuietestWarningVolume);
    }
    for (const char* path : {"sounds/checkpoint.wav", "sounds/pickup.wav", "sounds/shield.wav",
                             "sounds/kiss.wav", "music/finish.json", "music/blackheart.json"}) {
        SCOPED_TRACE(path);
        const Clip& clip = bank.Get(path);
        double loudest = 0.0;
        for (std::size_t at = 0; at < clip.samples.size(); at += head / 6)
            loudest = std::max(loudest, RmsOf(clip.samples, at, at + head));
        std::printf("%s: %.1f dB under the quietest warning\n", path,
                    -Decibels(std::pow(loudest / quietestWarning, 2)));
        EXPECT_LT(loudest, quietestWarning);
    }
    AssetRoot::SetRoot(previous);
}
