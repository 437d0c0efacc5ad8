#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string tag;      // subsystem, e.g. "progress"
    std::string message;  // the message alone, as the game defines it
};

// One line per message, to stderr and to a ring that tests read.
// Usage: Log::Info("progress", "Saved"); Log::Error("scene", "no object ", name);
class Log {
public:
    template <class... Parts>
    static void Info(std::string_view tag, const Parts&... parts) {
        Write(LogLevel::Info, tag, Join(parts...));
    }
    template <class... Parts>
    static void Warning(std::string_view tag, const Parts&... parts) {
        Write(LogLevel::Warning, tag, Join(parts...));
    }
    template <class... Parts>
    static void Error(std::string_view tag, const Parts&... parts) {
        Write(LogLevel::Error, tag, Join(parts...));
    }

    static void Write(LogLevel level, std::string_view tag, std::string message);

    // The ring keeps the most recent entries, oldest first.
    [[nodiscard]] static std::vector<LogEntry> Recent();
    [[nodiscard]] static bool Contains(LogLevel level, std::string_view message);
    [[nodiscard]] static std::size_t CountOf(LogLevel level);
    static void ClearRing();
    // Tests and headless runs may silence stderr; the ring always records.
    static void SetEchoToStderr(bool echo);
    static constexpr std::size_t RingCapacity = 512;

private:
    template <class... Parts>
    static std::string Join(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};
