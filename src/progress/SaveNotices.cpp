#include "progress/SaveNotices.h"

#include <vector>

namespace {

// Process-wide like the store itself: a notice outlives the scene that raised it.
std::vector<std::string>& Queue() {
    static std::vector<std::string> queue;
    return queue;
}

}  // namespace

void SaveNotices::Post(std::string text) {
    Queue().push_back(std::move(text));
}

bool SaveNotices::Pending() {
    return !Queue().empty();
}

std::string SaveNotices::TakeAll() {
    std::string text;
    for (const std::string& notice : Queue())
        text += (text.empty() ? "" : "\n\n") + notice;
    Queue().clear();
    return text;
}

void SaveNotices::Clear() {
    Queue().clear();
}
