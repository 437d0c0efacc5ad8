#pragma once

#include <string>

// What the player must be told about their saves (a save that could not be read, another copy
// of the game using the same saves), kept until a screen that can show it takes it, so each
// reaches the player once even when it arises in a scene that has no place to show it.
class SaveNotices {
public:
    static void Post(std::string text);
    [[nodiscard]] static bool Pending();
    // Every notice not yet taken, a blank line between two; none are left.
    [[nodiscard]] static std::string TakeAll();
    static void Clear();
};
