/*
 * Reads the two volumes from the settings file, starting from the defaults and replacing only what
 * proves valid. Trouble with the whole file returns the defaults early; trouble with one key
 * leaves the other key's value in force.
 */
#include "audio/VolumeSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace {

using Json = nlohmann::json;

// A bad value keeps the default; the first problem found is the one reported.
void ReadVolume(const Json& json, const char* key, float& out, std::string& problem) {
    const auto found = json.find(key);
    if (found == json.end())
        return;
    // The type is tested first because get<double> throws on a string or an object. Both 0 and 1
    // are accepted.
    if (!found->is_number() || found->get<double>() < 0.0 || found->get<double>() > 1.0) {
        if (problem.empty())
            problem = std::string("/") + key + ": expected a number from 0 to 1, got " + found->dump();
        return;
    }
    out = found->get<float>();
}

}  // namespace

VolumeSettings ReadVolumeSettings(const std::string& dataFolder) {
    VolumeSettings settings;
    const std::string path = dataFolder + "/settings.json";
    if (!Files::Exists(path))
        return settings;
    const Result<std::string> text = Files::ReadText(path, MaxSettingsBytes);
    if (!text) {
        Log::Warning("audio", text.Error(), "; using full volume");
        return settings;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches.
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Warning("audio", path, ": not a JSON object; using full volume");
        return settings;
    }
    std::string problem;
    ReadVolume(json, "musicVolume", settings.musicVolume, problem);
    ReadVolume(json, "effectsVolume", settings.effectsVolume, problem);
    if (!problem.empty())
        Log::Warning("audio", path, ": ", problem, "; using full volume for it");
    return settings;
}
