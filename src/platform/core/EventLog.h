#pragma once

#include <string>
#include <string_view>
#include <vector>

// Noteworthy moments of a run (a pick-up, a death, a save…) with their game time, for the
// report of a headless run and for tests. Events are rare; recording one may allocate.
struct RunEvent {
    double time = 0.0;
    std::string kind;
    std::string detail;
};

class EventLog {
public:
    static void Record(std::string_view kind, std::string_view detail = {});
    [[nodiscard]] static const std::vector<RunEvent>& All();
    [[nodiscard]] static int Count(std::string_view kind);
    static void Clear();
};
