/*
 * Sends each message to stderr, when echo is on, and to a bounded in-memory ring. Write is the
 * only way in; the query functions scan the same ring, so they see no more than the last
 * RingCapacity messages.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <deque>

namespace {

struct LogRing {
    std::deque<LogEntry> entries;
    bool echo = true;
};

// Built on first use, so logging also works from static initialisers of other source files.
LogRing& Ring() {
    static LogRing ring;
    return ring;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string message) {
    LogRing& ring = Ring();
    if (ring.echo) {
        // A string_view need not end in a zero byte, so the tag's length is passed along.
        std::fprintf(stderr, "[%s] %.*s: %s\n", LevelName(level), static_cast<int>(tag.size()), tag.data(),
                     message.c_str());
    }
    // Room is made before adding: at 512 entries the oldest goes, and the size never passes 512.
    if (ring.entries.size() == RingCapacity)
        ring.entries.pop_front();
    ring.entries.push_back(LogEntry{level, std::string(tag), std::move(message)});
}

std::vector<LogEntry> Log::Recent() {
    return {Ring().entries.begin(), Ring().entries.end()};
}

// Compares the whole message, not a part of it, and ignores the tag.
bool Log::Contains(LogLevel level, std::string_view message) {
    for (const LogEntry& e : Ring().entries) {
        if (e.level == level && e.message == message)
            return true;
    }
    return false;
}

std::size_t Log::CountOf(LogLevel level) {
    std::size_t count = 0;
    for (const LogEntry& e : Ring().entries)
        count += e.level == level ? 1 : 0;
    return count;
}

void Log::ClearRing() {
    Ring().entries.clear();
}

void Log::SetEchoToStderr(bool echo) {
    Ring().echo = echo;
}
