#pragma once

// Whether the game wants the display kept on, as it does while a level is played. The game
// gives the rule; a backend that can hold the device's screen on asks it once a frame.
class ScreenAwake {
public:
    using Rule = bool (*)();

    static void SetRule(Rule rule);
    // False without a rule: a screen is never held on by default.
    [[nodiscard]] static bool Wanted();
};
