#pragma once

// Short vibrations for moments a player should feel, on devices that have a motor. The
// backend supplies the motor (none on the desktop, where a vibration does nothing); the
// player may turn vibrations off.
class Haptics {
public:
    using Motor = void (*)(int milliseconds);
    // Longer requests are cut to this: a vibration is a nudge, never a buzz that goes on.
    static constexpr int MaxMilliseconds = 400;
    // A light touch, and a knock.
    static constexpr int Short = 40;
    static constexpr int Long = 120;

    static void Vibrate(int milliseconds);
    static void SetEnabled(bool enabled);
    [[nodiscard]] static bool Enabled();
    static void SetMotor(Motor motor);
};
