#include <gtest/gtest.h>
#include <limits>

#include "level/DeathCause.h"
#include "level/RunResults.h"

TEST(RunResults, WritesTimesAsMinutesSecondsAndHundredths) {
    struct Case {
        double seconds;
        const char* shown;
    };
    const Case cases[] = {{0.0, "0:00.00"},
                          {39.95, "0:39.95"},
                          {59.999, "1:00.00"},
                          {65.5, "1:05.50"},
                          {3600.0, "60:00.00"},
                          {-3.0, "0:00.00"},
                          {std::numeric_limits<double>::infinity(), "0:00.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(RunResults::Clock(c.seconds), c.shown) << c.seconds;
}

TEST(RunResults, FillsEveryPlaceholderOfItsNameAndLeavesOthers) {
    EXPECT_EQ(RunResults::Fill("{taken} of {placed}", "taken", "3"), "3 of {placed}");
    EXPECT_EQ(RunResults::Fill("{t}{t} {t}", "t", "{t}"), "{t}{t} {t}")
        << "a value holding the key is not refilled";
    EXPECT_EQ(RunResults::Fill("no figures", "taken", "3"), "no figures");
}

TEST(DeathCause, NamesTheHazardByItsTagAndAnythingElsePlainly) {
    DeathCause cause;
    cause.causes = {{"Muralla", "You ran into a wall."}, {"Mine", "A mine went off."}};
    cause.otherText = "Something hit you.";
    EXPECT_EQ(cause.WordsFor("Muralla"), "You ran into a wall.");
    EXPECT_EQ(cause.WordsFor("Mine"), "A mine went off.");
    EXPECT_EQ(cause.WordsFor("Torpedo"), "Something hit you.");
    EXPECT_EQ(cause.WordsFor(""), "Something hit you.") << "no hit yet";
}
