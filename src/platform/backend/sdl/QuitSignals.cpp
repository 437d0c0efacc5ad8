#include "platform/backend/sdl/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int /*signal*/) {
    received = 1;
}

}  // namespace

// The media library installs its own handlers only where none is set, so ours stay.
void QuitSignals::Install() {
    // A closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT) end the game too; unhandled, they would
    // end it with nothing saved.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(signal, OnQuitSignal);
}

bool QuitSignals::Received() {
    return received != 0;
}
