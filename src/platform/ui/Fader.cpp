/*
 * Derives opacity on demand from the time of the last enable.
 */
#include "platform/ui/Fader.h"

#include "platform/core/Time.h"

void Fader::OnEnable() {
    startedAt = Time::Now();
}

float Fader::Opacity() const {
    const double elapsed = Time::Now() - startedAt - static_cast<double>(delay);
    if (elapsed <= 0.0)
        return from;
    // Checking `seconds` first keeps a zero duration out of the division below.
    if (seconds <= 0.0f || elapsed >= static_cast<double>(seconds))
        return to;
    const float t = static_cast<float>(elapsed / static_cast<double>(seconds));
    return from + (to - from) * t;
}
