/*
 * Checks which vibration requests reach the motor, and whether the screen should stay awake under
 * a given rule. The motor, the switch and the rule are static state, so the tests set what they
 * depend on before they ask.
 */
#include <gtest/gtest.h>
#include <vector>

#include "platform/core/Haptics.h"
#include "platform/core/ScreenAwake.h"
#include "support/MotorRecorder.h"

namespace {

TEST(Haptics, VibrationsReachTheMotorOnlyWhenOnAndAreKeptShort) {
    struct Case {
        const char* name;
        bool enabled;
        int asked;
        std::vector<int> felt;
    };
    const Case cases[] = {
        {"a short one", true, 40, {40}},
        {"a long one is cut", true, 5000, {Haptics::MaxMilliseconds}},
        {"none of no length", true, 0, {}},
        {"none of a negative length", true, -3, {}},
        {"none when turned off", false, 40, {}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so vibrations from an earlier case do not count.
        const MotorRecorder motor;
        Haptics::SetEnabled(c.enabled);
        Haptics::Vibrate(c.asked);
        EXPECT_EQ(motor.Vibrations(), c.felt) << c.name;
    }
}

TEST(Haptics, WithoutAMotorAVibrationDoesNothing) {
    Haptics::SetMotor(nullptr);
    Haptics::SetEnabled(true);
    Haptics::Vibrate(Haptics::Long);
    // A missing motor leaves the player's switch as it was.
    EXPECT_TRUE(Haptics::Enabled());
}

bool Always() {
    return true;
}

TEST(ScreenAwake, FollowsTheGamesRuleAndIsOffWithoutOne) {
    ScreenAwake::SetRule(nullptr);
    EXPECT_FALSE(ScreenAwake::Wanted());
    ScreenAwake::SetRule(Always);
    EXPECT_TRUE(ScreenAwake::Wanted());
    // Takes the static rule away again so it does not reach later tests.
    ScreenAwake::SetRule(nullptr);
}

}  // namespace
