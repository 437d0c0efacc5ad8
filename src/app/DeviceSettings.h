#pragma once

#include <string>

// How the game uses the device beyond the screen and the speakers: a short vibration on a
// crash and on a shield's use, which the player turns off with `"vibration": false` in
// settings.json in the data folder, and the screen kept on while a level is played.
class DeviceSettings {
public:
    static constexpr const char* FileName = "settings.json";
    // Settings are a few keys; anything much larger is not ours.
    static constexpr std::size_t MaxFileBytes = 64 * 1024;

    // Reads the settings from the data folder and sets the device rules for the run.
    static void Apply();
    // The vibration key of the settings file at `path`: on when the file or the key is
    // missing, and on, with one warning, when the file cannot be read or the key is no
    // true or false.
    [[nodiscard]] static bool ReadVibration(const std::string& path);
};
