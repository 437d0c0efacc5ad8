#include "platform/backend/sdl/QuitSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int /*signal*/) {
    received = 1;
}

}  // namespace

// The media library installs its own handlers only where none is set, so ours stay.
void QuitSignals::Install() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool QuitSignals::Received() {
    return received != 0;
}
