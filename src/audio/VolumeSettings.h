#pragma once

#include <string>

// The two volumes a player sets, kept in `settings.json` in the data folder beside the save.
struct VolumeSettings {
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
};

constexpr std::size_t MaxSettingsBytes = 64u * 1024u;

// Missing file: the defaults. A file that cannot be read or holds a bad value: the defaults
// for what is bad, with one warning naming the file and the key.
[[nodiscard]] VolumeSettings ReadVolumeSettings(const std::string& dataFolder);
