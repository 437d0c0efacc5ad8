#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "solver/SurvivalFigures.h"

namespace {

PlayerOutcome Died(double seconds, double depth, const char* cause) {
    PlayerOutcome o;
    o.died = true;
    o.seconds = seconds;
    o.depth = depth;
    o.cause = cause;
    return o;
}

PlayerOutcome Finished(double seconds, double depth) {
    PlayerOutcome o;
    o.finished = true;
    o.seconds = seconds;
    o.depth = depth;
    return o;
}

}  // namespace

// Wilson's 95 % score interval against published values: it stays inside [0, 1] and never
// collapses to a point at 0 or at the whole.
TEST(Fraction, GivesWilsonsNinetyFivePercentInterval) {
    struct Case {
        int count;
        int trials;
        double low;
        double high;
    };
    const Case cases[] = {
        {0, 10, 0.0, 0.2775},    {5, 10, 0.2366, 0.7634},  {10, 10, 0.7225, 1.0},
        {1, 60, 0.0029, 0.0886}, {19, 60, 0.2131, 0.4423}, {0, 0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.trials));
        const Fraction f = Fraction::Of(c.count, c.trials);
        EXPECT_NEAR(f.low, c.low, 5e-4);
        EXPECT_NEAR(f.high, c.high, 5e-4);
    }
    EXPECT_EQ(Fraction::Of(19, 60).Text(), "0.32 [0.21, 0.44]");
}

// Four players on a level with checkpoints at 200 and 400 and the finish at 600: who gets
// through each section, deaths by 5-s window counted from the runner's start, and the causes.
TEST(SurvivalFigures, CountsSectionsWindowsAndCausesFromFirstLives) {
    const SurvivalFigures figures =
        SurvivalFigures::Of({Died(4.0, 60.0, "Muralla"), Died(13.5, 250.0, "Missile"),
                             Died(14.0, 260.0, "Muralla"), Finished(31.0, 600.0)},
                            {400.0, 200.0}, 600.0, 1.0);
    EXPECT_EQ(figures.players, 4);
    EXPECT_EQ(figures.finished.count, 1);
    ASSERT_EQ(figures.sections.size(), 3u);
    EXPECT_EQ(figures.sections[0].reached, 4);
    EXPECT_EQ(figures.sections[0].survived.count, 3);
    EXPECT_EQ(figures.sections[1].reached, 3);
    EXPECT_EQ(figures.sections[1].survived.count, 1);
    EXPECT_EQ(figures.sections[2].reached, 1);
    EXPECT_EQ(figures.sections[2].survived.count, 1);

    ASSERT_EQ(figures.windows.size(), 6u) << "30 s of running";
    EXPECT_EQ(figures.windows[0].deaths, 1) << "3 s after the start";
    EXPECT_EQ(figures.windows[2].deaths, 2) << "12.5 and 13 s after the start";
    // In 10-15 s: three players alive at 10 s, two for 2.5 and 3 s, one for the whole window.
    EXPECT_NEAR(figures.windows[2].exposure, 2.5 + 3.0 + 5.0, 1e-9);
    EXPECT_NEAR(figures.windows[2].DeathsPerSecond(), 2.0 / 10.5, 1e-9);
    EXPECT_NEAR(figures.WorstWindowShare(), 2.0 / 3.0, 1e-9);

    EXPECT_EQ(figures.deaths, 3);
    EXPECT_EQ(figures.projectileDeaths, 1);
    EXPECT_EQ(figures.causes.at("wall"), 2);
    EXPECT_EQ(figures.causes.at("missile"), 1);

    const nlohmann::json report = nlohmann::json::parse(figures.Json());
    EXPECT_EQ(report["finished"]["count"], 1);
    EXPECT_EQ(report["sections"][1]["survived"]["of"], 3);
    EXPECT_EQ(report["outcomes"].size(), 4u);
    EXPECT_EQ(report["outcomes"][1]["cause"], "missile");
    EXPECT_TRUE(report["outcomes"][3]["cause"].is_null());
}

TEST(SurvivalFigures, HasNoSpikeWithoutDeaths) {
    const SurvivalFigures figures = SurvivalFigures::Of({Finished(41.0, 800.0)}, {}, 800.0, 1.0);
    EXPECT_EQ(figures.deaths, 0);
    EXPECT_EQ(figures.WorstWindowShare(), 0.0);
    ASSERT_EQ(figures.sections.size(), 1u);
    EXPECT_EQ(figures.sections[0].survived.count, 1);
}

// A copy of the process hands its player's outcome over as one line.
TEST(PlayerOutcome, SurvivesTheLineItIsHandedOverAs) {
    PlayerOutcome o = Died(12.25, 231.5, "Wall 3.2 of ring");
    o.tookTrial = true;
    o.presses = 17;
    const std::optional<PlayerOutcome> back = PlayerOutcome::FromLine(o.Line());
    ASSERT_TRUE(back.has_value()) << o.Line();
    EXPECT_TRUE(back->died);
    EXPECT_FALSE(back->finished);
    EXPECT_DOUBLE_EQ(back->seconds, 12.25);
    EXPECT_DOUBLE_EQ(back->depth, 231.5);
    EXPECT_EQ(back->cause, "Wall 3.2 of ring");
    EXPECT_TRUE(back->tookTrial);
    EXPECT_EQ(back->presses, 17);
    EXPECT_FALSE(PlayerOutcome::FromLine("").has_value());
    EXPECT_FALSE(PlayerOutcome::FromLine("1 0 oops").has_value());
}
