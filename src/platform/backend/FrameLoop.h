#pragma once

class Engine;

// One displayed frame with the real frame time, the same on every backend that shows the
// game: the desktop runs it from its window loop, the web from the browser's frame callback.
// Events, surface size and swapping stay with each backend.
class FrameLoop {
public:
    using Clock = double (*)();  // seconds from a monotonic clock

    FrameLoop(Engine& engine, Clock clock);

    // Runs the engine's frame for the time since the previous Step (or since construction).
    void Step();

    // True after the Step that closed a second of frames; the figures are that second's.
    [[nodiscard]] bool SecondClosed() const { return secondClosed; }
    [[nodiscard]] double FramesPerSecond() const { return fps; }
    // Mean CPU milliseconds of one Step (0 until a second has closed).
    [[nodiscard]] double MeanCpuMilliseconds() const { return meanCpuMs; }

private:
    Engine& engine;
    Clock clock;
    double last;
    double windowStart;
    double cpuTotal = 0.0;
    double meanCpuMs = 0.0;
    double fps = 0.0;
    int frames = 0;
    bool secondClosed = false;
};
