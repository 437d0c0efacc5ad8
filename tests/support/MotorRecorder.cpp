/*
 * Installs a plain function as the motor and keeps its calls in one file-wide vector, so recorders
 * alive together would share and clear the same list.
 */
#include "support/MotorRecorder.h"

namespace {
std::vector<int> recorded;

void Record(int milliseconds) {
    recorded.push_back(milliseconds);
}
}  // namespace

MotorRecorder::MotorRecorder() {
    recorded.clear();
    Haptics::SetEnabled(true);
    Haptics::SetMotor(Record);
}

MotorRecorder::~MotorRecorder() {
    Haptics::SetMotor(nullptr);
    Haptics::SetEnabled(true);
    recorded.clear();
}

const std::vector<int>& MotorRecorder::Vibrations() const {
    return recorded;
}
