#include "timetrial/TimeText.h"

#include <cmath>
#include <cstdio>

namespace {

// floor(value) in decimal digits. Adding 0 turns a negative zero into "0"; a value that
// is not finite has no digits to show and reads 0.
void AppendWhole(std::string& out, double value) {
    if (!std::isfinite(value))
        value = 0.0;
    char digits[48];
    std::snprintf(digits, sizeof digits, "%.0f", std::floor(value) + 0.0);
    out += digits;
}

}  // namespace

std::string TimeText(float seconds) {
    if (!std::isfinite(seconds))
        return "0:0";
    const double t = seconds;
    return TimeText(static_cast<float>(std::floor(t / 60.0)),
                    static_cast<float>(std::floor(std::fmod(t, 60.0))));
}

std::string TimeText(float minutes, float seconds) {
    std::string out;
    AppendWhole(out, minutes);
    out += ':';
    AppendWhole(out, seconds);
    return out;
}
