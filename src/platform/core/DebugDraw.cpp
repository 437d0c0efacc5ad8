/*
 * Collects debug shapes in one shared list, each stamped with the game time at which it ends.
 * Shapes are accepted only while drawing is enabled and the list is below its capacity; Expire has
 * to be called as the clock advances, or the list fills up.
 */
#include "platform/core/DebugDraw.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace {

struct DebugState {
    bool enabled = false;
    std::vector<DebugShape> shapes;
};

DebugState& State() {
    static DebugState state;
    return state;
}

void Add(const DebugShape& shape) {
    DebugState& state = State();
    if (!state.enabled || state.shapes.size() >= DebugDraw::Capacity)
        return;
    state.shapes.push_back(shape);
}

}  // namespace

void DebugDraw::Line(glm::vec3 from, glm::vec3 to, glm::vec4 color, double seconds) {
    Add(DebugShape{DebugShape::Kind::Line, from, to, 0.0f, color, Time::Now() + seconds});
}

void DebugDraw::WireSphere(glm::vec3 center, float radius, glm::vec4 color, double seconds) {
    Add(DebugShape{DebugShape::Kind::WireSphere, center, center, radius, color, Time::Now() + seconds});
}

void DebugDraw::SetEnabled(bool enabled) {
    DebugState& state = State();
    state.enabled = enabled;
    // Reserved once, so drawing in steady play never allocates.
    if (enabled)
        state.shapes.reserve(Capacity);
    // Clearing keeps the vector's capacity, so switching on again needs no new memory.
    if (!enabled)
        state.shapes.clear();
}

bool DebugDraw::IsEnabled() {
    return State().enabled;
}

const std::vector<DebugShape>& DebugDraw::Shapes() {
    return State().shapes;
}

void DebugDraw::Expire(double now) {
    // Strictly less: a shape asked for with 0 seconds at time 5.0 survives Expire(5.0) and goes
    // once the clock has moved on.
    std::erase_if(State().shapes, [now](const DebugShape& s) { return s.until < now; });
}

void DebugDraw::Clear() {
    State().shapes.clear();
}
