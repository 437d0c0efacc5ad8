#include "app/DeviceSettings.h"

#include "platform/core/Haptics.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenAwake.h"
#include "platform/engine/Engine.h"
#include "settings/Settings.h"

namespace {
constexpr int MenuScene = 0;
}  // namespace

void DeviceSettings::Apply() {
    Haptics::SetEnabled(Settings::Vibration());
    ScreenAwake::SetRule(KeepScreenAwake);
}

bool DeviceSettings::KeepScreenAwake() {
    // Without a current engine there is no scene to ask about, so the answer is no.
    if (!Engine::HasCurrent())
        return false;
    Engine& engine = Engine::Current();
    return !engine.IsPaused() && engine.ActiveScene().Index() != MenuScene;
}
