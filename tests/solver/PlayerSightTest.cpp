#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "platform/core/EventLog.h"
#include "solver/PlayerSight.h"
#include "solver/SimulatedPlayer.h"
#include "solver/SolveRun.h"
#include "support/TestFolder.h"

// The simulated player's picture of the game, checked against the game itself.
namespace {

class PlayerSightTest : public testing::Test {
protected:
    void SetUp() override {
        options.mode = RunOptions::Mode::Headless;
        options.scene = 2;
        options.assetsDir = std::string(HEARTRUN_SOURCE_DIR) + "/assets";
        options.dataDir = FreshTestFolder("heartrun-sight");
        ApplyProgramOptions(options);
        run = std::make_unique<SolveRun>(options);
        ASSERT_TRUE(run->Start());
        run->PlayToFirstDecision();
    }

    RunOptions options;
    std::unique_ptr<SolveRun> run;
};

}  // namespace

// Its forward model of the character follows the game's own motion through a ramp to the cap
// and two reversals, to within a frame's worth of travel.
TEST_F(PlayerSightTest, PicturesTheCharactersMotionAsTheGameMovesIt) {
    PlayerSight sight(*run);
    run->Decide(Side::Right);
    sight.Look();
    CharacterState pictured = sight.Seen();
    EXPECT_EQ(pictured.held, Side::Right);
    const Side plan[] = {Side::Right, Side::Right, Side::Right, Side::Right, Side::Right, Side::Right,
                         Side::Left,  Side::Left,  Side::Left,  Side::Right, Side::Right, Side::Right};
    for (const Side side : plan) {
        // A key goes down in the frame's input stage, after that frame's physics steps.
        const double lands = run->Now() + 1.0 / SolveRun::Fps;
        run->Decide(side);
        while (pictured.time + sight.Rules().step <= lands + 1e-6)
            sight.Rules().Step(pictured);
        MotionRules::Press(pictured, side);
        sight.Look();
        while (pictured.time + 0.5 * sight.Rules().step < sight.Seen().time)
            sight.Rules().Step(pictured);
        SCOPED_TRACE(run->Now());
        EXPECT_NEAR(pictured.angle, run->Angle(), 1.0);
        EXPECT_NEAR(pictured.depth, run->Depth(), 0.05);
        EXPECT_NEAR(pictured.lateral, run->LateralSpeed(), 1.0);
    }
}

// Running straight on from the start meets a wall: looking now and then, it sees the wall
// coming and pictures the contact where the game has it.
TEST_F(PlayerSightTest, SeesTheWallThatAStraightRunMeets) {
    PlayerSight sight(*run);
    double picturedContact = -1.0;
    while (!run->Over() && run->Now() < 60.0) {
        sight.Look();
        CharacterState state = sight.Seen();
        const double until = state.time + 1.0;
        while (picturedContact < 0.0 && state.time < until) {
            sight.Rules().Step(state);
            if (sight.Clearance(state) < 0.0)
                picturedContact = state.time;
        }
        if (picturedContact >= 0.0)
            break;
        for (int i = 0; i < 6; ++i)
            run->Advance();
    }
    ASSERT_GT(picturedContact, 0.0) << "no wall pictured ahead";
    while (!run->Over() && run->Now() < 60.0)
        run->Advance();
    const RunTally tally = run->Tally();
    ASSERT_TRUE(tally.dead);
    EXPECT_EQ(EventLog::All().back().detail, "Muralla");
    double death = 0.0;
    for (const RunEvent& event : EventLog::All()) {
        if (event.kind == "death")
            death = event.time;
    }
    EXPECT_NEAR(picturedContact, death, 0.06);
}

// A simulated player steers round what it sees: the expert finishes the level a straight run
// dies in, pressing no more often than it may.
TEST_F(PlayerSightTest, AnExpertSteersTheLevelToTheFinish) {
    SimulatedPlayer expert(*run, *FindProfile("expert"), 7);
    const PlayerOutcome outcome = expert.Play(300.0);
    EXPECT_TRUE(outcome.finished) << outcome.Line();
    EXPECT_FALSE(outcome.died);
    EXPECT_FALSE(outcome.tookTrial);
    EXPECT_GE(outcome.presses, 4) << "a straight run dies at the first walls";
    EXPECT_LE(outcome.presses, outcome.seconds / SimulatedPlayer::MinPressGap);
}

TEST(PlayerProfile, NamesTheThreeProfiles) {
    struct Case {
        const char* name;
        double reaction;
        double timingError;
    };
    const Case cases[] = {{"weak", 0.35, 0.060}, {"novice", 0.25, 0.030}, {"expert", 0.15, 0.015}};
    for (const Case& c : cases) {
        const PlayerProfile* profile = FindProfile(c.name);
        ASSERT_NE(profile, nullptr) << c.name;
        EXPECT_DOUBLE_EQ(profile->reactionSeconds, c.reaction);
        EXPECT_DOUBLE_EQ(profile->timingErrorSeconds, c.timingError);
    }
    EXPECT_EQ(FindProfile("pro"), nullptr);
    EXPECT_EQ(ProfileNames(), "weak|novice|expert");
}
