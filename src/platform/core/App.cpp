#include "platform/core/App.h"

#include <cstdlib>

namespace {

struct AppState {
    bool quitRequested = false;
    bool playing = true;
    std::string dataFolder;
};

AppState& State() {
    static AppState state;
    return state;
}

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
