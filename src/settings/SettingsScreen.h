#pragma once

#include "platform/core/Behaviour.h"
#include "settings/SwitchLook.h"

class TextLabel;

// The settings screen's controls: each press changes one setting, which is saved at once, and
// the screen shows the settings as stored. The same screen serves the main menu and a level.
class SettingsScreen final : public Behaviour {
public:
    TextLabel* musicValue = nullptr;
    TextLabel* effectsValue = nullptr;
    SwitchLook mute;
    SwitchLook reducedMotion;
    SwitchLook colourSafe;
    SwitchLook vibration;
    SwitchLook runnerAtBottom;
    SwitchLook ghosts;

    void OnCreate() override;
    void OnEnable() override;

    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void ToggleMute();
    void ToggleReducedMotion();
    void ToggleColourSafe();
    void ToggleVibration();
    void ToggleRunnerAtBottom();
    void ToggleGhosts();

private:
    void ShowSettings();
};
