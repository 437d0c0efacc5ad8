#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/audio/al/AlMixer.h"
#include "platform/render/Assets.h"
#include "support/TestScene.h"

// With OpenAL's null device (no sound card needed) the mixer follows the sources' own time.
TEST(AlMixer, PlaysWhatTheSourcesPlayAndStopsWithThem) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    AlMixer mixer;
    ASSERT_TRUE(mixer.Open().IsOk());
    TestScene scene;
    scene.GetEngine().AddOutput(mixer);
    SoundSource& pickup = scene.Add("cathheart").Attach<SoundSource>();
    pickup.clip = "sounds/pickup.wav";
    SoundSource& music = scene.Add("Music").Attach<SoundSource>();
    music.clip = "music/menu.json";
    music.loop = true;
    scene.Frames(1);
    EXPECT_EQ(mixer.PlayingVoices(), 0);

    pickup.Play();
    music.Play();
    scene.Frames(1);
    EXPECT_EQ(mixer.PlayingVoices(), 2);
    music.Stop();
    scene.Frames(1);
    EXPECT_EQ(mixer.PlayingVoices(), 1);
    scene.Run(0.5);  // past the pick-up's 0.32 s
    EXPECT_EQ(mixer.PlayingVoices(), 0);
    scene.GetEngine().RemoveOutput(mixer);
}

TEST(AlMixer, HoldsItsVoicesWhileTheEngineIsPausedAndGoesOnAfter) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    AlMixer mixer;
    ASSERT_TRUE(mixer.Open().IsOk());
    TestScene scene;
    scene.GetEngine().AddOutput(mixer);
    SoundSource& music = scene.Add("Music").Attach<SoundSource>();
    music.clip = "music/menu.json";
    music.loop = true;
    scene.Frames(1);
    music.Play();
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
    scene.GetEngine().RemoveOutput(mixer);
}
