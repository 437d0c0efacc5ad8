#include "platform/render/gl/ResolutionScale.h"

#include <algorithm>
#include <iterator>

namespace {
// Below 0.4 the world turns to blocks even on a phone's small screen.
constexpr float Scales[] = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f, 0.4f};
}  // namespace

void ResolutionScale::AddSecond(double meanFrameMs) {
    if (meanFrameMs > SlowFrameMs) {
        if (justRaised)
            waitSeconds = std::min(waitSeconds * 2, LongestWaitSeconds);
        justRaised = false;
        fastSeconds = 0;
        step = std::min(step + 1, StepCount() - 1);
        return;
    }
    if (justRaised) {
        // The size it went up to holds: the next try need not wait longer.
        justRaised = false;
        waitSeconds = FirstWaitSeconds;
    }
    if (meanFrameMs >= FastFrameMs || step == 0) {
        fastSeconds = 0;
        return;
    }
    if (++fastSeconds < waitSeconds)
        return;
    fastSeconds = 0;
    --step;
    justRaised = true;
}

float ResolutionScale::Scale() const {
    return Scales[step];
}

int ResolutionScale::StepCount() {
    return static_cast<int>(std::size(Scales));
}
