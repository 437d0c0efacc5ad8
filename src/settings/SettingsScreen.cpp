#include "settings/SettingsScreen.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "settings/Settings.h"

namespace {

std::string Percent(int steps) {
    // Multiplying first keeps the integer division exact: 3 steps give 300 / 10 = 30, while 3 / 10
    // would already be 0.
    return std::to_string(steps * 100 / Settings::VolumeSteps) + " %";
}

void ShowVolume(TextLabel* label, int steps, bool muted) {
    if (label != nullptr)
        label->SetText(muted ? std::string("Muted") : Percent(steps));
}

void ShowSwitch(const SwitchLook& look, bool on) {
    if (look.on != nullptr)
        look.on->SetActive(on);
    if (look.off != nullptr)
        look.off->SetActive(!on);
}

}  // namespace

void SettingsScreen::OnCreate() {
    // Reported once here, since ShowVolume skips a null label silently.
    if (musicValue == nullptr || effectsValue == nullptr)
        Log::Error("settings", Object().Path(),
                   "#SettingsScreen: no volume label; the volumes are not shown");
}

// Redraws on each enable, as settings may have changed while the screen was hidden.
void SettingsScreen::OnEnable() {
    ShowSettings();
}

void SettingsScreen::MusicDown() {
    (void)Settings::StepMusic(-1);
    ShowSettings();
}

void SettingsScreen::MusicUp() {
    (void)Settings::StepMusic(1);
    ShowSettings();
}

void SettingsScreen::EffectsDown() {
    (void)Settings::StepEffects(-1);
    ShowSettings();
}

void SettingsScreen::EffectsUp() {
    (void)Settings::StepEffects(1);
    ShowSettings();
}

// The status is dropped because Save logs a failure itself, and the store already holds the new
// value that is shown next.
void SettingsScreen::ToggleMute() {
    (void)Settings::SetMuted(!Settings::Muted());
    ShowSettings();
}

void SettingsScreen::ToggleReducedMotion() {
    (void)Settings::SetReducedMotion(!Settings::ReducedMotion());
    ShowSettings();
}

void SettingsScreen::ToggleColourSafe() {
    (void)Settings::SetColourSafe(!Settings::ColourSafe());
    ShowSettings();
}

void SettingsScreen::ToggleVibration() {
    (void)Settings::SetVibration(!Settings::Vibration());
    ShowSettings();
}

void SettingsScreen::ToggleRunnerAtBottom() {
    (void)Settings::SetKeepRunnerAtBottom(!Settings::KeepRunnerAtBottom());
    ShowSettings();
}

void SettingsScreen::ToggleGhosts() {
    (void)Settings::SetGhosts(!Settings::Ghosts());
    ShowSettings();
}

void SettingsScreen::ShowSettings() {
    ShowVolume(musicValue, Settings::MusicSteps(), Settings::Muted());
    ShowVolume(effectsValue, Settings::EffectsSteps(), Settings::Muted());
    ShowSwitch(mute, Settings::Muted());
    ShowSwitch(reducedMotion, Settings::ReducedMotion());
    ShowSwitch(colourSafe, Settings::ColourSafe());
    ShowSwitch(vibration, Settings::Vibration());
    ShowSwitch(runnerAtBottom, Settings::KeepRunnerAtBottom());
    ShowSwitch(ghosts, Settings::Ghosts());
}
