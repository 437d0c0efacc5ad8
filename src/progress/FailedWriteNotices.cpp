#include "progress/FailedWriteNotices.h"

#include <filesystem>
#include <map>

#include "progress/SaveNotices.h"

namespace {

// Per path, the cause the player was last told; none after a success.
std::map<std::string, std::string>& Told() {
    static std::map<std::string, std::string> told;
    return told;
}

bool Mentions(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string WhatToDo(const std::string& path, const std::string& cause) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    if (Mentions(cause, "not a regular file") || Mentions(cause, "link"))
        return "Move " + path + " away or remove it, so a plain file can take its place";
    if (Mentions(cause, "No space") || Mentions(cause, "quota"))
        return "Free some space on the device";
    if (Mentions(cause, "Read-only") || Mentions(cause, "Permission denied") ||
        Mentions(cause, "not permitted"))
        return "Make " + folder + " writable";
    return "Check " + folder;
}

}  // namespace

const FailedWriteNotices::Kind FailedWriteNotices::Progress{
    "progress", "Progress made since the last good save is only in memory, and is lost when the game ends."};
const FailedWriteNotices::Kind FailedWriteNotices::Settings{
    "settings", "The settings as changed last only until the game ends."};

std::string FailedWriteNotices::CauseOf(const std::string& error) {
    const std::size_t last = error.rfind(": ");
    return last == std::string::npos ? error : error.substr(last + 2);
}

void FailedWriteNotices::Failed(const std::string& path, const std::string& error, const Kind& kind) {
    const std::string cause = CauseOf(error);
    std::string& told = Told()[path];
    if (told == cause)
        return;
    told = cause;
    SaveNotices::Post("Your " + kind.holds + " could not be saved to " + path + ": " + cause + ". " +
                      kind.cost + " " + WhatToDo(path, cause) +
                      ", then play on: every later save tries again.");
}

void FailedWriteNotices::Succeeded(const std::string& path) {
    Told().erase(path);
}

void FailedWriteNotices::Forget() {
    Told().clear();
}
