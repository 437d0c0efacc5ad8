#pragma once

// The share of the surface's width and height that the world is drawn at, chosen from how
// long frames take: a second of slow frames steps it down, a run of fast seconds steps it
// back up. A step up that proves slow at once makes the next try wait twice as long, so the
// picture does not swing between two sizes every few seconds.
class ResolutionScale {
public:
    // A second whose mean frame takes longer than this is slow.
    static constexpr double SlowFrameMs = 20.0;
    // And shorter than this, fast: a 60 Hz display's frames with room to spare.
    static constexpr double FastFrameMs = 17.5;
    static constexpr int FirstWaitSeconds = 2;
    static constexpr int LongestWaitSeconds = 32;

    // One closed second of frames, by its mean frame interval.
    void AddSecond(double meanFrameMs);
    [[nodiscard]] float Scale() const;
    [[nodiscard]] int Step() const { return step; }
    [[nodiscard]] static int StepCount();

private:
    int step = 0;
    int fastSeconds = 0;
    int waitSeconds = FirstWaitSeconds;
    bool justRaised = false;
};
