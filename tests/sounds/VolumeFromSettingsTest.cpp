#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/audio/AudioMix.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "settings/Settings.h"
#include "sounds/VolumeFromSettings.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

namespace {

class VolumeFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("heartrun-volumes");
        App::SetDataFolder(folder);
        Settings::Forget();
        Log::SetEchoToStderr(false);
        Log::ClearRing();
    }
    void TearDown() override {
        Settings::Forget();
        App::SetDataFolder("");
        Log::SetEchoToStderr(true);
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

}  // namespace

TEST_F(VolumeFolder, TheSceneMixPlaysAtTheStoredVolumesFromItsFirstFrame) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        float music;
        float effects;
    };
    const Case cases[] = {
        {"no file", nullptr, 1.0f, 1.0f},
        {"both", R"({"musicVolume": 0.3, "effectsVolume": 0.5})", 0.3f, 0.5f},
        {"muted keeps nothing audible", R"({"musicVolume": 0.3, "effectsVolume": 0.5, "muted": true})", 0.0f,
         0.0f},
        {"not JSON", "musicVolume=0.3", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Forget();
        std::filesystem::remove(folder + "/settings.json");
        if (c.text != nullptr)
            std::ofstream(folder + "/settings.json") << c.text;
        TestScene scene;
        SceneObject& music = scene.Add("Music");
        AudioMix& mix = music.Attach<AudioMix>();
        music.Attach<VolumeFromSettings>().mix = &mix;
        scene.Run(1.0 / 60.0);
        EXPECT_FLOAT_EQ(mix.musicVolume, c.music);
        EXPECT_FLOAT_EQ(mix.effectsVolume, c.effects);
    }
}

TEST_F(VolumeFolder, AChangeOnTheSettingsScreenIsHeardAtOnce) {
    TestScene scene;
    SceneObject& music = scene.Add("Music");
    AudioMix& mix = music.Attach<AudioMix>();
    music.Attach<VolumeFromSettings>().mix = &mix;
    scene.Run(0.1);
    ASSERT_TRUE(Settings::StepMusic(-3).IsOk());
    scene.Run(0.1);
    EXPECT_FLOAT_EQ(mix.musicVolume, 0.7f);
    ASSERT_TRUE(Settings::SetMuted(true).IsOk());
    scene.Run(0.1);
    EXPECT_FLOAT_EQ(mix.musicVolume, 0.0f);
    EXPECT_FLOAT_EQ(mix.effectsVolume, 0.0f);
}
