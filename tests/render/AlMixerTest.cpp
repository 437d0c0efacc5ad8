/*
 * Checks that the OpenAL mixer holds as many voices as the scene's sources are playing. The mixer
 * is added to the engine as an output, and the tests let at least one frame run between a Play,
 * Stop, Pause or Resume and the look at its voices.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/audio/al/AlMixer.h"
#include "platform/render/Assets.h"
#include "support/TestScene.h"

namespace {

// A test scene whose sound goes out through OpenAL's null device (no sound card needed), with
// the looping menu music ready on it.
class AlMixerScene : public testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a driver already chosen in the environment. The call has to
        // come before the mixer opens its device, or the choice would be read too late.
        setenv("ALSOFT_DRIVERS", "null", 0);
        AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
        ASSERT_TRUE(mixer.Open().IsOk());
        scene.GetEngine().AddOutput(mixer);
        music = &scene.Add("Music").Attach<SoundSource>();
        music->clip = "music/menu.json";
        music->loop = true;
    }
    void TearDown() override { scene.GetEngine().RemoveOutput(mixer); }

    AlMixer mixer;
    TestScene scene;
    SoundSource* music = nullptr;
};

}  // namespace

// The mixer follows the sources' own time.
TEST_F(AlMixerScene, PlaysWhatTheSourcesPlayAndStopsWithThem) {
    SoundSource& pickup = scene.Add("cathheart").Attach<SoundSource>();
    pickup.clip = "sounds/pickup.wav";
    scene.Frames(1);
    // Attached but not yet told to play, neither source takes up a voice, the looping music
    // included.
    EXPECT_EQ(mixer.PlayingVoices(), 0);

    pickup.Play();
    music->Play();
    scene.Frames(1);
    EXPECT_EQ(mixer.PlayingVoices(), 2);
    music->Stop();
    scene.Frames(1);
    EXPECT_EQ(mixer.PlayingVoices(), 1);
    scene.Run(0.5);  // past the pick-up's 0.32 s
    EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST_F(AlMixerScene, HoldsItsVoicesWhileTheEngineIsPausedAndGoesOnAfter) {
    scene.Frames(1);
    music->Play();
    scene.Frames(1);
    ASSERT_EQ(mixer.PlayingVoices(), 1);

    scene.GetEngine().Pause();
    scene.Frames(3);
    EXPECT_TRUE(mixer.Mix().IsPaused()) << "sound holds while game time stands still";
    EXPECT_EQ(mixer.PlayingVoices(), 1) << "a held voice keeps its place";
    scene.GetEngine().Resume();
    scene.Frames(1);
    EXPECT_FALSE(mixer.Mix().IsPaused());
    EXPECT_EQ(mixer.PlayingVoices(), 1) << "the same voice goes on";
}
