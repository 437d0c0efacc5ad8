#include <gtest/gtest.h>

#include "platform/backend/FrameLoop.h"
#include "platform/core/Behaviour.h"
#include "support/TestScene.h"

namespace {

// The loop's clock, moved by the test and by the frame's own work.
double fakeNow = 0.0;
double FakeClock() {
    return fakeNow;
}

// Stands for a frame's CPU cost: each frame takes this long on the fake clock.
class SlowFrame final : public Behaviour {
public:
    void OnFrame() override { fakeNow += cost; }
    double cost = 0.0;
};

}  // namespace

TEST(FrameLoop, EachFrameGetsTheRealTimeSinceThePreviousOne) {
    TestScene scene;
    scene.Start();
    fakeNow = 100.0;
    FrameLoop loop(scene.GetEngine(), FakeClock);
    const double gaps[] = {1.0 / 60.0, 1.0 / 30.0, 1.0 / 144.0};
    double expected = scene.Now();
    for (double gap : gaps) {
        SCOPED_TRACE(gap);
        fakeNow += gap;
        loop.Step();
        expected += gap;
        EXPECT_NEAR(scene.Now(), expected, 1e-6);  // the engine keeps frame times as float
    }
    // A stall (a hidden tab, a breakpoint) counts only as long as the engine allows.
    fakeNow += 30.0;
    loop.Step();
    EXPECT_NEAR(scene.Now(), expected + scene.GetEngine().Configuration().maxFrameTime, 1e-6);
}

TEST(FrameLoop, FiguresCoverEachClosedSecond) {
    TestScene scene;
    SlowFrame& slow = scene.Add("Slow").Attach<SlowFrame>();
    slow.cost = 0.002;
    scene.Start();
    fakeNow = 0.0;
    FrameLoop loop(scene.GetEngine(), FakeClock);
    int closed = 0;
    // 50 frames of 20 ms (2 of them the frame's own work): one second closes on the 50th.
    for (int i = 0; i < 50; ++i) {
        fakeNow += 0.018;
        loop.Step();
        if (loop.SecondClosed())
            ++closed;
        if (i < 49) {
            EXPECT_FALSE(loop.SecondClosed()) << "frame " << i;
        }
    }
    EXPECT_EQ(closed, 1);
    EXPECT_NEAR(loop.FramesPerSecond(), 50.0, 1e-6);
    EXPECT_NEAR(loop.MeanCpuMilliseconds(), 2.0, 1e-6);
    fakeNow += 0.018;
    loop.Step();
    EXPECT_FALSE(loop.SecondClosed());
}
