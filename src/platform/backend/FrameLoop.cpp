#include "platform/backend/FrameLoop.h"

#include "platform/engine/Engine.h"

FrameLoop::FrameLoop(Engine& e, Clock c) : engine(e), clock(c), last(c()), windowStart(last) {}

void FrameLoop::Step() {
    const double now = clock();
    const double frameSeconds = now - last;
    last = now;
    engine.Frame(frameSeconds);
    const double end = clock();
    ++frames;
    cpuTotal += end - now;
    secondClosed = end - windowStart >= 1.0;
    if (!secondClosed)
        return;
    // Divides by the window's true length, not 1: 61 frames in 1.02 s give 59.8.
    fps = frames / (end - windowStart);
    meanCpuMs = cpuTotal / frames * 1000.0;
    frames = 0;
    cpuTotal = 0.0;
    windowStart = end;
}
