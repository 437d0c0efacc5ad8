#pragma once

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/render/gl/GlRenderer.h"

// One displayed frame with the real frame time, the same on every backend that draws: the
// desktop runs it from its window loop, the web from the browser's frame callback. The
// session-specific parts (events, swapping) stay with each backend.
class FrameLoop {
public:
    using Clock = double (*)();  // seconds from a monotonic clock

    FrameLoop(Engine& e, GlRenderer& r, Clock c, bool printStats)
        : engine(e), renderer(r), clock(c), stats(printStats), last(c()), windowStart(last) {}

    // Runs the engine's frame for the time since the previous one; the surface size goes to
    // the renderer first when it changed. Returns the frame's CPU seconds.
    double Step(bool sizeChanged, int drawableWidth, int drawableHeight) {
        if (sizeChanged) renderer.SetSurfaceSize(drawableWidth, drawableHeight);
        const double now = clock();
        const double frameSeconds = now - last;
        last = now;
        engine.Frame(frameSeconds);
        const double cpu = clock() - now;
        Account(cpu);
        return cpu;
    }

    // Mean CPU milliseconds per frame over the last full second (0 before one has passed).
    [[nodiscard]] double MeanCpuMilliseconds() const { return meanCpuMs; }
    [[nodiscard]] double FramesPerSecond() const { return fps; }

private:
    void Account(double cpuSeconds) {
        ++frames;
        cpuTotal += cpuSeconds;
        const double now = clock();
        if (now - windowStart < 1.0) return;
        fps = frames / (now - windowStart);
        meanCpuMs = cpuTotal / frames * 1000.0;
        if (stats) {
            const RenderStats& s = renderer.Stats();
            std::printf("[stats] %.1f fps, %.2f ms CPU per frame, %d draw calls, %d triangles, %d visible, %d culled\n",
                        fps, meanCpuMs, s.drawCalls, s.triangles, s.visible, s.culled);
            std::fflush(stdout);
        }
        frames = 0;
        cpuTotal = 0.0;
        windowStart = now;
    }

    Engine& engine;
    GlRenderer& renderer;
    Clock clock;
    bool stats;
    double last;
    double windowStart;
    double cpuTotal = 0.0;
    double meanCpuMs = 0.0;
    double fps = 0.0;
    int frames = 0;
};
