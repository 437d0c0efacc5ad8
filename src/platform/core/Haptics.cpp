/*
 * Passes a vibration on to the motor the backend set, unless vibrations are off, no motor is set
 * or the length is not positive.
 */
#include "platform/core/Haptics.h"

#include <algorithm>

namespace {
Haptics::Motor motor = nullptr;
bool enabled = true;
}  // namespace

void Haptics::Vibrate(int milliseconds) {
    if (!enabled || motor == nullptr || milliseconds <= 0)
        return;
    // A request for 1000 reaches the motor as 400.
    motor(std::min(milliseconds, MaxMilliseconds));
}

void Haptics::SetEnabled(bool on) {
    enabled = on;
}

bool Haptics::Enabled() {
    return enabled;
}

void Haptics::SetMotor(Motor next) {
    motor = next;
}
