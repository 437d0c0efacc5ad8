#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "app/DeviceSettings.h"
#include "platform/core/App.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "support/TestFolder.h"

namespace {

void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(DeviceSettings, TheVibrationKeyIsReadAndAnythingUnusableKeepsItOn) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no file
        bool vibration;
        std::size_t warnings;
    };
    const std::string big =
        "{\"vibration\": false, \"pad\": \"" + std::string(DeviceSettings::MaxFileBytes, 'x') + "\"}";
    const Case cases[] = {
        {"no file", nullptr, true, 0},
        {"turned off", R"({"vibration": false})", false, 0},
        {"turned on", R"({"vibration": true})", true, 0},
        {"other settings only", R"({"music": 0.5})", true, 0},
        {"not JSON", R"({"vibration": fals)", true, 1},
        {"not an object", R"([false])", true, 1},
        {"not true or false", R"({"vibration": "off"})", true, 1},
        {"a number", R"({"vibration": 0})", true, 1},
        {"too large to be settings", big.c_str(), true, 1},
    };
    const std::string folder = FreshTestFolder("settings");
    for (const Case& c : cases) {
        const std::string path = folder + "/" + DeviceSettings::FileName;
        std::remove(path.c_str());
        if (c.contents != nullptr)
            Write(path, c.contents);
        Log::ClearRing();
        EXPECT_EQ(DeviceSettings::ReadVibration(path), c.vibration) << c.name;
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), c.warnings) << c.name;
        for (const LogEntry& entry : Log::Recent()) {
            EXPECT_NE(entry.message.find(path), std::string::npos) << c.name << ": " << entry.message;
            EXPECT_NE(entry.message.find("vibration stays on"), std::string::npos)
                << c.name << ": " << entry.message;
        }
    }
}

TEST(DeviceSettings, ApplyReadsTheSettingsBesideTheSave) {
    const std::string folder = FreshTestFolder("settings");
    App::SetDataFolder(folder);
    Write(folder + "/settings.json", R"({"vibration": false})");
    DeviceSettings::Apply();
    EXPECT_FALSE(Haptics::Enabled());
    Write(folder + "/settings.json", R"({"vibration": true})");
    DeviceSettings::Apply();
    EXPECT_TRUE(Haptics::Enabled());
    App::SetDataFolder("");
}

}  // namespace
