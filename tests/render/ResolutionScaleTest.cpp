/*
 * Feeds made-up mean frame times, one for each second, to a ResolutionScale and checks the step it
 * takes. Step 0 is the full size and higher steps are smaller. No clock or renderer takes part, so
 * the expected steps are exact.
 */
#include <gtest/gtest.h>
#include <vector>

#include "platform/render/gl/ResolutionScale.h"

namespace {

// The steps the scale takes, second by second, for the seconds' mean frame times.
std::vector<int> StepsFor(const std::vector<double>& secondsMs) {
    // A new scale for each sequence, so that neither the step nor a lengthened wait carries over.
    ResolutionScale scale;
    std::vector<int> steps;
    for (const double ms : secondsMs) {
        scale.AddSecond(ms);
        steps.push_back(scale.Step());
    }
    return steps;
}

TEST(ResolutionScale, StepsDownOnSlowSecondsAndBackUpWhenFastAgain) {
    struct Case {
        const char* name;
        std::vector<double> secondsMs;
        std::vector<int> steps;
    };
    // Steps run from 0 to this. At one step a second, the sixth slow second must have reached it,
    // so the table fits a last step of 5 or 6.
    const int last = ResolutionScale::StepCount() - 1;
    // In the fifth row, two seconds at 30 ms give steps 1 and 2; the first second at 16 ms holds 2
    // and the next goes back to 1.
    const Case cases[] = {
        {"fast frames keep the full size", {16.7, 16.7, 8.3}, {0, 0, 0}},
        {"between fast and slow nothing moves", {19.0, 25.0, 19.0, 19.0, 19.0}, {0, 1, 1, 1, 1}},
        {"slow seconds step down, one step each", {40.0, 40.0, 40.0}, {1, 2, 3}},
        {"never below the smallest",
         std::vector<double>(10, 100.0),
         {1, 2, 3, 4, 5, last, last, last, last, last}},
        {"two fast seconds step back up", {30.0, 30.0, 16.0, 16.0, 16.0, 16.0}, {1, 2, 2, 1, 1, 0}},
        // Up to 1, slow at once: back to 2, and the next try waits 4 s instead of 2.
        {"a step up that proves slow waits longer",
         {30.0, 30.0, 16.0, 16.0, 30.0, 16.0, 16.0, 16.0, 16.0},
         {1, 2, 2, 1, 2, 2, 2, 2, 1}},
        {"a slow second starts the fast count again", {30.0, 16.0, 30.0, 16.0, 16.0}, {1, 1, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepsFor(c.secondsMs), c.steps);
    }
}

TEST(ResolutionScale, TheScaleShrinksWithEachStep) {
    ResolutionScale scale;
    EXPECT_FLOAT_EQ(scale.Scale(), 1.0f);
    float previous = scale.Scale();
    for (int i = 1; i < ResolutionScale::StepCount(); ++i) {
        // 100 ms is slow, so pass i lands on step i and the loop visits every step once.
        scale.AddSecond(100.0);
        EXPECT_LT(scale.Scale(), previous);
        EXPECT_GE(scale.Scale(), 0.25f) << "never so small the world turns to blocks";
        previous = scale.Scale();
    }
}

}  // namespace
