#include "settings/SettingsTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "settings/SettingsScreen.h"
#include "settings/SwitchLook.h"

void RegisterSettingsTypes(TypeRegistry& registry) {
    registry.Record<SwitchLook>("SwitchLook").Field("on", &SwitchLook::on).Field("off", &SwitchLook::off);
    registry.Component<SettingsScreen>("SettingsScreen")
        .Field("musicValue", &SettingsScreen::musicValue)
        .Field("effectsValue", &SettingsScreen::effectsValue)
        .Field("mute", &SettingsScreen::mute)
        .Field("reducedMotion", &SettingsScreen::reducedMotion)
        .Field("colourSafe", &SettingsScreen::colourSafe)
        .Field("vibration", &SettingsScreen::vibration)
        .Field("runnerAtBottom", &SettingsScreen::runnerAtBottom)
        .Field("ghosts", &SettingsScreen::ghosts)
        .Operation("MusicDown", &SettingsScreen::MusicDown)
        .Operation("MusicUp", &SettingsScreen::MusicUp)
        .Operation("EffectsDown", &SettingsScreen::EffectsDown)
        .Operation("EffectsUp", &SettingsScreen::EffectsUp)
        .Operation("ToggleMute", &SettingsScreen::ToggleMute)
        .Operation("ToggleReducedMotion", &SettingsScreen::ToggleReducedMotion)
        .Operation("ToggleColourSafe", &SettingsScreen::ToggleColourSafe)
        .Operation("ToggleVibration", &SettingsScreen::ToggleVibration)
        .Operation("ToggleRunnerAtBottom", &SettingsScreen::ToggleRunnerAtBottom)
        .Operation("ToggleGhosts", &SettingsScreen::ToggleGhosts);
}
