#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Noteworthy moments of a run (a pick-up, a death, a save…) with their game time, for the
// report of a headless run and for tests. Room for ReservedEvents is made ahead, so that
// recording allocates only beyond it or for a kind or detail too long to be kept inline.
struct RunEvent {
    double time = 0.0;
    std::string kind;
    std::string detail;
};

class EventLog {
public:
    static constexpr std::size_t ReservedEvents = 1024;

    static void Record(std::string_view kind, std::string_view detail = {});
    [[nodiscard]] static const std::vector<RunEvent>& All();
    [[nodiscard]] static int Count(std::string_view kind);
    static void Clear();
};
