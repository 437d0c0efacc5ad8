/*
 * Checks that game time and random numbers are repeatable. Small behaviours attached to a
 * TestScene record or use the frame time in their physics and frame hooks, while the tests choose
 * the length of each frame. The determinism test plays one list of frame times twice from the same
 * seed and compares the final states exactly. Random is static and shared, so a sequence repeats
 * only if it is seeded again first.
 */
#include <gtest/gtest.h>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "support/TestScene.h"

namespace {

class TimeProbe final : public Behaviour {
public:
    // Holds one entry for each physics step, so its size is also the number of steps run.
    std::vector<float> physicsTimes;
    std::vector<float> frameTimes;
    void OnPhysicsStep() override { physicsTimes.push_back(Time::Frame()); }
    void OnFrame() override { frameTimes.push_back(Time::Frame()); }
};

// Moves in physics steps and frames, turns at random: any change of order shows up.
class Wanderer final : public Behaviour {
public:
    void OnPhysicsStep() override { Object().Translate(glm::vec3(0, 0, 10.0f * Time::Frame())); }
    void OnFrame() override {
        // Each call takes one number from the shared sequence, so a changed update order gives the
        // objects different turns. A draw of 6 in a frame of 1/60 s turns the object by 1 degree.
        Object().Rotate(glm::vec3(0, 0, static_cast<float>(Random::Below(7)) * Time::Frame() * 10.0f));
    }
};

// Plays the frame times in a fresh scene with five wanderers and returns ten vectors, position
// then angles for each object. The values are copied out before the scene and its objects go away.
std::vector<glm::vec3> RunWanderers(const std::vector<double>& frames) {
    Random::Seed(42);
    TestScene scene;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 5; ++i) {
        SceneObject& o = scene.Add("W" + std::to_string(i));
        o.Attach<Wanderer>();
        objects.push_back(&o);
    }
    for (double dt : frames)
        scene.Frames(1, dt);
    std::vector<glm::vec3> state;
    for (SceneObject* o : objects) {
        state.push_back(o->Position());
        state.push_back(o->EulerAngles());
    }
    return state;
}

}  // namespace

TEST(Time, FrameTimeReadsAsTheStepInsidePhysicsAndTheFrameOutside) {
    TestScene scene;
    TimeProbe& probe = scene.Add("P").Attach<TimeProbe>();
    scene.Frames(1, 0.0);  // the probe's first-frame hook; no time passes, no physics step
    scene.Frames(1, 0.05);
    // A frame of 0.05 s holds two whole steps of 0.02 s, and the remaining 0.01 s runs no step.
    EXPECT_EQ(probe.physicsTimes, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(probe.frameTimes.back(), 0.05f);
    EXPECT_NEAR(Time::Now(), 0.05, 1e-9);
}

TEST(Time, ALongFrameIsClampedAndCapsItsPhysicsSteps) {
    TestScene scene;
    TimeProbe& probe = scene.Add("P").Attach<TimeProbe>();
    scene.Frames(1);
    const double before = Time::Now();
    scene.Frames(1, 3.0);
    // The 3 s frame counts as 0.1 s, which is room for five steps of 0.02 s. Without the clamp a
    // long stall would be followed by 150 steps at once.
    EXPECT_NEAR(Time::Now() - before, 0.1, 1e-6);
    EXPECT_EQ(probe.physicsTimes.size(), 5u);
}

TEST(Determinism, SameInputsAndFrameTimesGiveIdenticalStates) {
    // Repeats one frame of 1/30 s and two of 1/60 s, about 6.7 s in total. Neither length is a
    // multiple of the physics step, so the number of steps per frame varies.
    std::vector<double> frames;
    for (int i = 0; i < 300; ++i)
        frames.push_back(i % 3 == 0 ? 1.0 / 30.0 : 1.0 / 60.0);
    const auto first = RunWanderers(frames);
    const auto second = RunWanderers(frames);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared exactly and not with a tolerance, because even a difference in the last bit
        // means the two runs diverged.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
    // Guards against an empty success, as two runs in which nothing moved would also match. At 10
    // units a second the first wanderer should be far past 1.
    EXPECT_GT(first[0].z, 1.0f) << "the wanderers moved";
}

TEST(Random, SeededSequencesRepeatAndStayBelowTheBound) {
    Random::Seed(7);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i)
        a.push_back(Random::Below(10));
    Random::Seed(7);
    std::vector<int> b;
    for (int i = 0; i < 100; ++i)
        b.push_back(Random::Below(10));
    EXPECT_EQ(a, b);
    for (int v : a) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
    }
    // A bound of zero or less has no valid range below it, and the result is 0.
    EXPECT_EQ(Random::Below(0), 0);
    EXPECT_EQ(Random::Below(-3), 0);
}
