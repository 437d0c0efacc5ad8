/*
 * Writes settings files into a fresh data folder and checks what DeviceSettings::Apply makes of
 * them: the vibration switch, the warnings logged, and whether the screen is to stay awake. The
 * data folder, the held settings and the log are shared by the whole process, so the fixture sets
 * them up and puts them back around each test. A test calls Settings::Forget before Apply is to
 * read the file afresh.
 */
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "app/DeviceSettings.h"
#include "platform/core/App.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/ScreenAwake.h"
#include "settings/Settings.h"
#include "support/TestFolder.h"
#include "support/TestScene.h"

namespace {

void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class DeviceSettingsFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = FreshTestFolder("settings");
        App::SetDataFolder(folder);
        Settings::Forget();
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        Settings::Forget();
        App::SetDataFolder("");
        Log::SetEchoToStderr(true);
    }
    [[nodiscard]] std::string Path() const { return folder + "/settings.json"; }
    std::string folder;
};

TEST_F(DeviceSettingsFolder, VibrationFollowsTheStoredSettingAndAnythingUnusableKeepsItOn) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no file
        bool vibration;
        std::size_t warnings;
    };
    // The pad alone is MaxFileBytes long, so the whole text is over the limit. It is valid JSON
    // that says false, so vibration staying on shows that the size decided.
    const std::string big =
        "{\"vibration\": false, \"pad\": \"" + std::string(Settings::MaxFileBytes, 'x') + "\"}";
    const Case cases[] = {
        {"no file", nullptr, true, 0},
        {"turned off", R"({"vibration": false})", false, 0},
        {"turned on", R"({"vibration": true})", true, 0},
        {"other settings only", R"({"musicVolume": 0.5})", true, 0},
        {"not JSON", R"({"vibration": fals)", true, 1},
        {"not an object", R"([false])", true, 1},
        {"not true or false", R"({"vibration": "off"})", true, 1},
        {"a number", R"({"vibration": 0})", true, 1},
        {"too large to be settings", big.c_str(), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(Path().c_str());
        std::remove((Path() + ".bad").c_str());
        if (c.contents != nullptr)
            Write(Path(), c.contents);
        // Settings held from the case before would hide the new file.
        Settings::Forget();
        Haptics::SetEnabled(!c.vibration);  // so that only Apply can give the expected value
        Log::ClearRing();
        DeviceSettings::Apply();
        EXPECT_EQ(Haptics::Enabled(), c.vibration);
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), c.warnings);
        // Whatever is logged, at any level, must name the settings file; with no entries the loop
        // checks nothing.
        for (const LogEntry& entry : Log::Recent())
            EXPECT_NE(entry.message.find(Path()), std::string::npos) << entry.message;
    }
}

TEST_F(DeviceSettingsFolder, TheVibrationSwitchTakesEffectAtOnceAndIsStored) {
    DeviceSettings::Apply();
    ASSERT_TRUE(Haptics::Enabled());
    ASSERT_TRUE(Settings::SetVibration(false).IsOk());
    EXPECT_FALSE(Haptics::Enabled());
    // Forgetting the settings and switching vibration on by hand leaves the stored file as the
    // only source of false.
    Settings::Forget();
    Haptics::SetEnabled(true);
    DeviceSettings::Apply();  // a new run reads it back
    EXPECT_FALSE(Haptics::Enabled());
    ASSERT_TRUE(Settings::SetVibration(true).IsOk());
    EXPECT_TRUE(Haptics::Enabled());
}

TEST_F(DeviceSettingsFolder, TheScreenStaysOnOnlyWhileALevelRunsUnpaused) {
    DeviceSettings::Apply();
    {
        TestScene menu({}, 0);
        menu.Frames(1);
        EXPECT_FALSE(ScreenAwake::Wanted()) << "in the menu";
    }
    // The menu scene is already destroyed here, because its block has ended.
    TestScene level({}, 1);
    level.Frames(1);
    EXPECT_TRUE(ScreenAwake::Wanted()) << "playing";
    level.GetEngine().Pause("test");
    level.Frames(1);
    EXPECT_FALSE(ScreenAwake::Wanted()) << "paused";
    level.GetEngine().Resume();
    // No frame runs after Resume, so the wish must be back as soon as it returns.
    EXPECT_TRUE(ScreenAwake::Wanted()) << "resumed";
}

}  // namespace
