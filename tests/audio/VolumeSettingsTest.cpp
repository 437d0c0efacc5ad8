/*
 * Runs ReadVolumeSettings on a folder whose settings.json is absent, good, partly bad or too
 * large. Each row gives the two volumes expected and the number of warnings logged.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "audio/VolumeSettings.h"
#include "platform/core/Log.h"
#include "support/TestFolder.h"

TEST(VolumeSettings, ReadsBothVolumesAndFallsBackWithOneWarning) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        float music;
        float effects;
        std::size_t warnings;
    };
    // A bad value becomes the default rather than the nearest limit: -1 yields 1.0, not 0. Two bad
    // values still make one warning, while a stored 0 is valid and kept.
    const Case cases[] = {
        {"no file", nullptr, 1.0f, 1.0f, 0},
        {"both", R"({"musicVolume": 0.25, "effectsVolume": 0.5})", 0.25f, 0.5f, 0},
        {"one, and a key of others", R"({"effectsVolume": 0, "language": "es"})", 1.0f, 0.0f, 0},
        {"not JSON", "musicVolume=0.3", 1.0f, 1.0f, 1},
        {"out of range", R"({"musicVolume": 3, "effectsVolume": 0.5})", 1.0f, 0.5f, 1},
        {"both bad", R"({"musicVolume": "loud", "effectsVolume": -1})", 1.0f, 1.0f, 1},
        {"too big", nullptr, 1.0f, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = FreshTestFolder("heartrun-volumes");
        Log::SetEchoToStderr(false);
        // Clearing the log for each row makes the warning count below belong to that row alone.
        Log::ClearRing();
        if (c.text != nullptr)
            std::ofstream(folder + "/settings.json") << c.text;
        // This row is picked by its name, so the two strings must stay equal. Its file is one byte
        // over the limit.
        if (std::string(c.name) == "too big")
            std::ofstream(folder + "/settings.json") << std::string(MaxSettingsBytes + 1, ' ');
        const VolumeSettings settings = ReadVolumeSettings(folder);
        // Exact comparison works because 0, 0.25, 0.5 and 1 have exact binary forms.
        EXPECT_EQ(settings.musicVolume, c.music);
        EXPECT_EQ(settings.effectsVolume, c.effects);
        EXPECT_EQ(Log::CountOf(LogLevel::Warning), c.warnings);
        Log::SetEchoToStderr(true);
        std::filesystem::remove_all(folder);
    }
}
