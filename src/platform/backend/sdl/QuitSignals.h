#pragma once

// SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl+C, a logout, a process manager, a closed terminal) ask the
// windowed game to quit as a closed window does, so the quit notice goes out and the game saves. Installed
// before the first scene loads: a signal that comes during start-up must not end the process unsaved.
class QuitSignals {
public:
    static void Install();
    [[nodiscard]] static bool Received();
};
