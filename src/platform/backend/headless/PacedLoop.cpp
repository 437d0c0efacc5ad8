#include "platform/backend/headless/PacedLoop.h"

#include <chrono>
#include <thread>

#include "platform/core/App.h"
#include "platform/engine/Engine.h"

void RunPacedFrames(Engine& engine, double fps, double seconds) {
    using Clock = std::chrono::steady_clock;
    const double frameSeconds = 1.0 / fps;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    auto due = Clock::now();
    const double start = engine.RunSeconds();
    while (!App::QuitRequested()) {
        // The 1e-6 absorbs floating-point rounding, so a total that lands a hair under `seconds`
        // does not run one more frame.
        if (seconds > 0.0 && engine.RunSeconds() - start + 1e-6 >= seconds)
            break;
        engine.Frame(frameSeconds);
        due += period;
        // After a stall, start pacing afresh rather than racing to catch up.
        if (Clock::now() > due + period * 10)
            due = Clock::now();
        std::this_thread::sleep_until(due);
    }
}
