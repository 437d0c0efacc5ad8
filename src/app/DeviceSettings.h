#pragma once

// How the game uses the device beyond the screen and the speakers: a short vibration on a
// crash and on a shield's use, as the player's vibration setting allows, and the screen kept
// on while a level is played and not paused.
class DeviceSettings {
public:
    // Sets the device rules for the run from the settings store.
    static void Apply();
    // The screen-awake rule: a level is on and the engine runs.
    [[nodiscard]] static bool KeepScreenAwake();
};
