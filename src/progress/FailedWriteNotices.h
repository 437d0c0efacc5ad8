#pragma once

#include <string>

// A file of the player's (the save, the settings) that could not be written. The player is told
// through SaveNotices once per file and cause, and again when a write of it that succeeded is
// followed by another failure; a failure told already stays quiet, so a save in every frame
// never floods the screen.
class FailedWriteNotices {
public:
    // What the notice says the file holds and what the failure costs, for one kind of file.
    struct Kind {
        std::string holds;  // "progress", "settings"
        std::string cost;   // what is only in memory now
    };
    static const Kind Progress;
    static const Kind Settings;

    // `error` is the write's error: its last part (after the last ": ") is the cause.
    static void Failed(const std::string& path, const std::string& error, const Kind& kind);
    static void Succeeded(const std::string& path);
    [[nodiscard]] static std::string CauseOf(const std::string& error);
    // Forgets what was told (tests; a fresh run has told nothing).
    static void Forget();
};
