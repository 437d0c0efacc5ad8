/*
 * Keeps the run's events in one vector shared by the whole program: Record appends an entry
 * stamped with Time::Now(), and the readers walk that same vector in recording order.
 */
#include "platform/core/EventLog.h"

#include "platform/core/Time.h"

namespace {

std::vector<RunEvent> Reserved() {
    std::vector<RunEvent> reserved;
    reserved.reserve(EventLog::ReservedEvents);
    return reserved;
}

// Made at program start, not at the first event, which falls in a frame.
std::vector<RunEvent> events = Reserved();

std::vector<RunEvent>& Events() {
    return events;
}

}  // namespace

void EventLog::Record(std::string_view kind, std::string_view detail) {
    Events().push_back(RunEvent{Time::Now(), std::string(kind), std::string(detail)});
}

// The reference is to the live vector, so later Record and Clear calls show through it.
const std::vector<RunEvent>& EventLog::All() {
    return Events();
}

int EventLog::Count(std::string_view kind) {
    int count = 0;
    for (const RunEvent& e : Events())
        count += e.kind == kind ? 1 : 0;
    return count;
}

void EventLog::Clear() {
    Events().clear();
}
