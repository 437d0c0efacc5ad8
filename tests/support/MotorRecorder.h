#pragma once

#include <vector>

#include "platform/core/Haptics.h"

// Stands in for a device's motor while it lives: every vibration asked of it is kept.
class MotorRecorder {
public:
    MotorRecorder();
    ~MotorRecorder();
    MotorRecorder(const MotorRecorder&) = delete;
    MotorRecorder& operator=(const MotorRecorder&) = delete;

    [[nodiscard]] const std::vector<int>& Vibrations() const;
};
