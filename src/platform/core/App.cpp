/*
 * Keeps the quit flag, the playing flag, the chosen data folder and the folder lock in one static
 * object that all the methods share. Raising the quit flag ends nothing by itself; the code that
 * runs the frames has to poll it. The data folder is worked out afresh on each call unless one was
 * set, and the lock is checked against that answer, so a changed folder is locked only at the next
 * LockDataFolder call.
 */
#include "platform/core/App.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct AppState {
    bool quitRequested = false;
    bool playing = true;
    std::string dataFolder;
    std::string lockedFolder;
    int lockFd = -1;
};

AppState& State() {
    static AppState state;
    return state;
}

// A variable that is set but empty counts as unset, and with none usable the working directory
// serves.
std::string FromEnvironment() {
    if (const char* own = std::getenv("HEARTRUN_DATA_DIR"); own != nullptr && *own != '\0')
        return own;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/heartrun";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/heartrun";
    }
    return ".";
}

}  // namespace

void App::Quit() {
    State().quitRequested = true;
}
bool App::QuitRequested() {
    return State().quitRequested;
}
void App::ClearQuitRequest() {
    State().quitRequested = false;
}
bool App::CanQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}
bool App::IsPlaying() {
    return State().playing;
}
void App::SetPlaying(bool playing) {
    State().playing = playing;
}

std::string App::DataFolder() {
    const AppState& state = State();
    return state.dataFolder.empty() ? FromEnvironment() : state.dataFolder;
}

void App::SetDataFolder(std::string folder) {
    State().dataFolder = std::move(folder);
}

bool App::DataFolderIsBrowsable() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

// The lock is on the folder itself, so it adds no file beside the player's; it goes with the
// descriptor, released when the program ends however it ends, a kill included.
App::FolderLock App::LockDataFolder() {
    AppState& state = State();
    const std::string folder = DataFolder();
    if (state.lockFd >= 0 && state.lockedFolder == folder)
        return FolderLock::Ours;
    // The old lock is given up before the new folder is tried, so a failed attempt leaves no lock
    // held.
    if (state.lockFd >= 0) {
        ::close(state.lockFd);
        state.lockFd = -1;
        state.lockedFolder.clear();
    }
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would keep
    // the lock alive after this one ends.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FolderLock::NotPossible;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may overwrite errno.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? FolderLock::HeldByAnother : FolderLock::NotPossible;
    }
    state.lockFd = fd;
    state.lockedFolder = folder;
    return FolderLock::Ours;
}
