#include "app/DeviceSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenAwake.h"

namespace {
constexpr bool VibrationByDefault = true;
constexpr int MenuScene = 0;

bool PlayingALevel() {
    return Engine::HasCurrent() && Engine::Current().ActiveScene().Index() != MenuScene;
}

bool Unusable(const std::string& why) {
    Log::Warning("settings", why, "; vibration stays on");
    return VibrationByDefault;
}
}  // namespace

void DeviceSettings::Apply() {
    Haptics::SetEnabled(ReadVibration(App::DataFolder() + "/" + FileName));
    ScreenAwake::SetRule(PlayingALevel);
}

bool DeviceSettings::ReadVibration(const std::string& path) {
    if (!Files::Exists(path))
        return VibrationByDefault;
    const Result<std::string> text = Files::ReadText(path, MaxFileBytes);
    if (!text)
        return Unusable(text.Error());
    const nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object())
        return Unusable(path + ": not a JSON object");
    const auto vibration = settings.find("vibration");
    if (vibration == settings.end())
        return VibrationByDefault;
    if (!vibration->is_boolean())
        return Unusable(path + ": \"vibration\" must be true or false");
    return vibration->get<bool>();
}
