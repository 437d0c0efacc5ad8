#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "hazards/Missile.h"
#include "hazards/Torpedo.h"
#include "level/GameManager.h"
#include "level/LevelFixture.h"
#include "platform/core/EventLog.h"
#include "timetrial/CronometroMode.h"

namespace {

using GameManagerTest = LevelTest;

// Declared ahead because Play calls it before its definition.
void Continue(LevelScene& level, const std::string& moves, SceneObject& wall);

// Plays a string of moves: h = a pink heart taken, c = a checkpoint crossed,
// d = a death at a wall (waiting for the level-lost screen), r = a respawn (waited out).
void Play(LevelScene& level, const std::string& moves) {
    // The wall has to exist before the scene starts, and hearts must be added by the caller before
    // Play for the same reason.
    SceneObject& wall = level.AddWall();
    level.scene.Start();
    level.RunToStart();
    Continue(level, moves, wall);
}

// Goes on with more moves in a level already running, taking the hearts not yet taken.
void Continue(LevelScene& level, const std::string& moves, SceneObject& wall) {
    for (char move : moves) {
        switch (move) {
            case 'h':
                // The count doubles as the index of the next heart: with 2 held, the third is
                // touched. This still works after a respawn, which sets the count back and brings
                // the hearts back, but the level must hold more hearts than the count ever
                // reaches.
                level.Touch(*level.pinkHearts[static_cast<std::size_t>(level.gm->pinkHearts)]);
                level.scene.Frames(1);
                break;
            case 'c': {
                // Each checkpoint is new and added while the level runs. The contact is delivered
                // to the checkpoint itself, not through the character.
                CheckPoint& checkpoint =
                    level.AddCheckPoint(100.0f + static_cast<float>(level.gm->pinkHearts));
                checkpoint.OnTriggerContact(*level.capsule);
                level.scene.Frames(1);
                break;
            }
            case 'd':
                level.DieAndWait(wall);
                break;
            case 'r':
                level.Respawn();
                break;
            default:
                // FAIL returns from Continue only; the calling test goes on to its own checks,
                // already marked as failed.
                FAIL() << "unknown move " << move;
        }
    }
}

}  // namespace

// A checkpoint stores the current count and a respawn goes back to it. In "hhchdrhhhchdr" the
// checkpoint stores 2, the third heart is lost, three more make 5, the next checkpoint stores 5,
// and the sixth heart is lost again, leaving 5.
TEST_F(GameManagerTest, HeartCountFollowsCheckpointsDeathsAndRespawns) {
    struct Case {
        const char* moves;
        int pinkHearts;
        int lastCPHearts;
        const char* counter;
    };
    const Case cases[] = {
        {"", 0, 0, "0"},
        {"hhh", 3, 0, "3"},
        {"hhhd", 3, 0, "3"},                 // a death alone changes no count
        {"hhhdr", 0, 0, "0"},                // no checkpoint yet: back to 0
        {"hhhhhhhhhhchhhdr", 10, 10, "10"},  // ten, checkpoint, three more, death
        {"hhchhhhhhhhhhcdr", 12, 12, "12"},  // the later checkpoint's count wins
        {"hhchdrhhhdr", 2, 2, "2"},          // hearts after a respawn are lost again
        {"hhchdrhhhchdr", 5, 5, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moves \"" << c.moves << "\"");
        ResetStatics();
        LevelScene level;
        // Enough for the longest case, which holds 13 hearts just before its death.
        for (int i = 0; i < 20; ++i)
            level.AddPinkHeart();
        Play(level, c.moves);
        EXPECT_EQ(level.gm->pinkHearts, c.pinkHearts);
        EXPECT_EQ(level.gm->lastCPHearts, c.lastCPHearts);
        EXPECT_EQ(level.counter->Text(), c.counter);
    }
}

TEST_F(GameManagerTest, RespawnBringsBackEveryPinkHeartAtItsPlace) {
    LevelScene level;
    for (int i = 0; i < 5; ++i)
        level.AddPinkHeart({1.0f * static_cast<float>(i), 5.0f, 900.0f});
    // Three hearts are stored at the checkpoint and a fourth is taken after it, so only the fifth
    // is still visible.
    Play(level, "hhhch");
    // A pull moved the last heart away before it was taken.
    level.pinkHearts[3]->SetPosition({3.0f, 3.0f, 3.0f});
    EXPECT_EQ(level.VisiblePinkHearts(), 1);
    // Play made the wall itself and hands back no reference, so it is looked up by name.
    Continue(level, "dr", *SceneObject::Find("Wall"));
    // All five return, even the three that still count from the checkpoint: what is visible and
    // what is counted are separate after a respawn.
    EXPECT_EQ(level.VisiblePinkHearts(), 5);
    for (std::size_t i = 0; i < level.pinkHearts.size(); ++i) {
        const glm::vec3 at = level.pinkHearts[i]->Position();
        EXPECT_FLOAT_EQ(at.x, static_cast<float>(i));
        EXPECT_FLOAT_EQ(at.y, 5.0f);
        EXPECT_FLOAT_EQ(at.z, 900.0f);
    }
    EXPECT_EQ(level.counter->Text(), "3");
}

TEST_F(GameManagerTest, DeathBeforeAnyCheckpointRespawnsAtFirstSpawn) {
    LevelScene level;
    for (int i = 0; i < 3; ++i)
        level.AddPinkHeart();
    level.firstSpawn->SetPosition({0.0f, 0.0f, 4.0f});
    level.firstSpawn->SetEulerAngles({0.0f, 0.0f, 30.0f});
    Play(level, "hhd");
    // Called directly instead of through Respawn, which waits the fade-in out. The position can
    // then be compared exactly, before the character runs on.
    level.gm->RespawnPlayer();
    EXPECT_EQ(level.rig->Position(), glm::vec3(0.0f, 0.0f, 4.0f));
    EXPECT_NEAR(level.rig->EulerAngles().z, 30.0f, 0.01f);
    EXPECT_EQ(level.counter->Text(), "0");
}

// The respawn point lies 2 units past the checkpoint, so a checkpoint at 300 puts the character at
// 302, turned by 90 degrees about z.
TEST_F(GameManagerTest, RespawnUsesTheLastCheckpointsPointAndRotation) {
    LevelScene level;
    SceneObject& wall = level.AddWall();
    CheckPoint& checkpoint = level.AddCheckPoint(300.0f);
    level.scene.Start();
    level.RunToStart();
    checkpoint.OnTriggerContact(*level.capsule);
    level.DieAndWait(wall);
    level.gm->RespawnPlayer();
    // Placed at once, standing still for the second of the fade-in.
    EXPECT_FLOAT_EQ(level.rig->Position().z, 302.0f);
    EXPECT_NEAR(level.rig->EulerAngles().z, 90.0f, 0.01f);
    // 0.9 s falls inside the one-second fade-in and the further 0.2 s goes past it, so the two
    // checks bracket the moment the character is released.
    level.scene.Run(0.9);
    EXPECT_FLOAT_EQ(level.rig->Position().z, 302.0f);
    EXPECT_TRUE(level.fadeIn->IsActive());
    level.scene.Run(0.2);
    EXPECT_GT(level.rig->Position().z, 302.0f);
    EXPECT_FALSE(level.fadeIn->IsActive());
}

// Each phase is sampled on both sides of its change. The opening fade shows at 0.5 s and is gone
// at 1.1 s. Counted from the contact, the fade-out is absent at 0.4 s, shown at 0.6 s and replaced
// by the level-lost screen at 1.6 s.
TEST_F(GameManagerTest, PhasesShowTheirOverlaysAtTheirTimes) {
    LevelScene level;
    SceneObject& wall = level.AddWall();
    level.scene.Start();
    level.scene.Run(0.5);
    EXPECT_TRUE(level.fadeIn->IsActive()) << "opening";
    EXPECT_FLOAT_EQ(level.rig->Position().z, 0.0f) << "the character waits for the fade";
    level.scene.Run(0.6);
    EXPECT_FALSE(level.fadeIn->IsActive());
    EXPECT_TRUE(level.player->isRunning);
    EXPECT_GT(level.rig->Position().z, 0.0f);

    level.Touch(wall);
    // Read right after the contact, so any drift while dying would show in the comparison below.
    const float stoppedAt = level.rig->Position().z;
    level.scene.Run(0.4);
    EXPECT_FALSE(level.fadeOut->IsActive()) << "dying, before the fade-out";
    EXPECT_FLOAT_EQ(level.rig->Position().z, stoppedAt);
    level.scene.Run(0.2);
    EXPECT_TRUE(level.fadeOut->IsActive());
    EXPECT_FALSE(level.levelLostScreen->IsActive());
    level.scene.Run(1.0);
    EXPECT_FALSE(level.fadeOut->IsActive());
    EXPECT_TRUE(level.levelLostScreen->IsActive());

    level.gm->RespawnPlayer();
    EXPECT_FALSE(level.levelLostScreen->IsActive()) << "hidden before RespawnPlayer returns";
    EXPECT_TRUE(level.fadeIn->IsActive());
}

// Dying switches the character's collider off, which keeps further contacts from counting as more
// deaths. The respawn has to switch it on again, or the character could touch nothing in the next
// attempt.
TEST_F(GameManagerTest, WallContactCrashesTheCharacterOnce) {
    LevelScene level;
    SceneObject& wall = level.AddWall();
    level.scene.Start();
    level.RunToStart();
    level.Touch(wall);
    EXPECT_FALSE(level.capsule->IsEnabled());
    EXPECT_FALSE(level.player->isRunning);
    EXPECT_EQ(EventLog::Count("death"), 1);
    // The detail carries the tag of what was hit. Looking at the last entry also requires that
    // nothing is logged after the death.
    EXPECT_EQ(EventLog::All().back().detail, "Muralla");
    level.scene.Run(1.6);
    EXPECT_TRUE(level.levelLostScreen->IsActive());
    level.Respawn();
    EXPECT_TRUE(level.capsule->IsEnabled());
    EXPECT_EQ(EventLog::Count("respawn"), 1);
}

TEST_F(GameManagerTest, BlackHeartLifeThroughCheckpointsAndRespawns) {
    struct Case {
        const char* name;
        bool storedBefore;
        const char* moves;  // b = black heart taken, then the moves of Play
        bool heartShown;
        bool iconShown;
        bool temporal;
        bool perma;
        bool state;
    };
    const Case cases[] = {
        {"untouched", false, "", true, false, false, false, false},
        {"taken", false, "b", false, true, true, false, true},
        {"taken, then death before a checkpoint", false, "bdr", true, false, false, false, false},
        {"taken, secured at a checkpoint, death", false, "bcdr", false, true, true, true, true},
        {"checkpoint first, then taken, death", false, "cbdr", true, false, false, false, false},
        {"stored in an earlier run", true, "dr", false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        GData::Level(0).blackHeart = c.storedBefore;
        LevelScene level;
        SceneObject& wall = level.AddWall();
        level.scene.Start();
        level.RunToStart();
        for (char move : std::string(c.moves)) {
            if (move == 'b') {
                level.Touch(*level.blackHeart);
            } else if (move == 'c') {
                CheckPoint& checkpoint = level.AddCheckPoint(200.0f);
                checkpoint.OnTriggerContact(*level.capsule);
                level.Touch(checkpoint.Object());  // the character's side of the same contact
            } else if (move == 'd') {
                level.DieAndWait(wall);
            } else if (move == 'r') {
                level.Respawn();
            }
            level.scene.Frames(2);
        }
        const bool shown = level.blackHeart->IsActive() && level.blackHeart->Child(0)->IsActive();
        EXPECT_EQ(shown, c.heartShown);
        EXPECT_EQ(level.gm->corazonesN[0]->IsActive(), c.iconShown);
        EXPECT_EQ(level.gm->temporalBHsave, c.temporal);
        EXPECT_EQ(level.gm->permaSave, c.perma);
        EXPECT_EQ(GameManager::BHstate[0], c.state);
        EXPECT_EQ(EventLog::Count("heart"), 0) << "a black heart is not a pink heart";
    }
}

// Each respawn adds one to deads. Once deads has reached maxDeadsForShield and no shield is held,
// one is granted and deads returns to 0. With a limit of 3, the third respawn gives 1 shield and 0
// deads; with a shield held, five respawns simply leave deads at 5.
TEST_F(GameManagerTest, GiftShieldComesAtTheRespawnCountWhenNoneIsHeld) {
    struct Case {
        const char* name;
        int maxDeads;
        int deadsAtStart;
        int shieldsAtStart;
        int respawns;
        int shieldsAfter;
        int deadsAfter;
    };
    const Case cases[] = {
        {"two respawns of three", 3, 0, 0, 2, 0, 2},
        {"third respawn grants one", 3, 0, 0, 3, 1, 0},
        {"held shield blocks the gift", 3, 0, 1, 3, 1, 3},
        {"held shield, later respawns keep counting", 3, 0, 1, 5, 1, 5},
        {"scene start value counts", 3, 2, 0, 1, 1, 0},
        {"zero grants at every respawn", 0, 0, 0, 1, 1, 0},
        {"two held: nothing", 1, 0, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        GData::shieldCount = c.shieldsAtStart;
        LevelScene level;
        level.gm->maxDeadsForShield = c.maxDeads;
        // Set before the scene starts, as a level's own data would be; starting must keep the
        // value, so 2 plus one respawn reaches the limit of 3.
        level.gm->deads = c.deadsAtStart;
        SceneObject& wall = level.AddWall();
        level.scene.Start();
        level.RunToStart();
        for (int i = 0; i < c.respawns; ++i) {
            level.DieAndWait(wall);
            level.Respawn();
        }
        EXPECT_EQ(GData::shieldCount, c.shieldsAfter);
        EXPECT_EQ(level.gm->deads, c.deadsAfter);
        // This icon stands for exactly one shield, so it is off with two held as well as with
        // none.
        EXPECT_EQ(level.ui->uibut.shield1->IsActive(), c.shieldsAfter == 1);
    }
}

// Three respawns with a shield held bring deads to the limit without a gift. The fourth takes it
// past the limit and still grants one, so the test must be for at least the limit, not for
// equality.
TEST_F(GameManagerTest, GiftShieldAfterTheHeldOneIsUsed) {
    GData::shieldCount = 1;
    LevelScene level;
    SceneObject& wall = level.AddWall();
    level.scene.Start();
    level.RunToStart();
    for (int i = 0; i < 3; ++i) {
        level.DieAndWait(wall);
        level.Respawn();
    }
    EXPECT_EQ(GData::shieldCount, 1);
    GData::shieldCount = 0;  // the shield took a hit
    level.DieAndWait(wall);
    level.Respawn();
    EXPECT_EQ(GData::shieldCount, 1);
    EXPECT_EQ(level.gm->deads, 0);
    EXPECT_FALSE(SaveFileExists()) << "a gift stays in memory until a save";
}

// Banking adds the run's hearts to the stored total, 7 + 25 = 32. The finish also has to clear
// hazards and stop the character and any heart being pulled, so that nothing moves behind the end
// screen.
TEST_F(GameManagerTest, FinishBanksTheHeartsAndShowsTheEndScreen) {
    GData::totalCorazones = 7;
    LevelScene level;
    for (int i = 0; i < 25; ++i)
        level.AddPinkHeart();
    SceneObject& torpedo = level.scene.Add("Torpedo");
    torpedo.SetTag("Torpedo");
    torpedo.Attach<Torpedo>();
    SceneObject& missile = level.scene.Add("Missile");
    missile.SetTag("Missile");
    missile.Attach<Missile>();
    SceneObject& finish = level.scene.Add("Finish");
    finish.SetTag("FinishLine");
    finish.SetPosition({0.0f, 50.0f, 0.0f});
    finish.Attach<BoxCollider>().isTrigger = true;
    Play(level, std::string(25, 'h'));
    // A pull in progress when the finish comes.
    Collectable& pulled = *level.pinkHearts[0]->GetComponent<Collectable>();
    // This heart was taken during Play and is inactive by now, so it is switched on again to let a
    // pull start.
    level.pinkHearts[0]->SetActive(true);
    pulled.TriggerMagneto(1000.0f, level.character);
    level.Touch(finish);
    EXPECT_EQ(GData::totalCorazones, 32);
    EXPECT_FALSE(torpedo.IsActive());
    EXPECT_FALSE(missile.IsActive());
    EXPECT_FALSE(level.player->isRunning);
    EXPECT_TRUE(level.fadeOut->IsActive());
    const glm::vec3 heldAt = level.pinkHearts[0]->Position();
    // Just past the one-second fade-out: the end screen appears together with a fade-in, which
    // needs about another second to finish.
    level.scene.Run(1.05);
    EXPECT_EQ(level.pinkHearts[0]->Position(), heldAt) << "the pull was cancelled";
    EXPECT_TRUE(level.endLevelScreen->IsActive());
    EXPECT_TRUE(level.fadeIn->IsActive());
    EXPECT_FALSE(level.fadeOut->IsActive());
    level.scene.Run(1.0);
    EXPECT_FALSE(level.fadeIn->IsActive());
    EXPECT_EQ(EventLog::Count("finish"), 1);
    EXPECT_FALSE(SaveFileExists()) << "the finish itself writes nothing";
}

// Three below the largest 32-bit value plus five hearts would overflow. The total has to stop at
// the maximum instead of wrapping round to a negative number.
TEST_F(GameManagerTest, FinishBankingNearTheLimitKeepsTheMost) {
    GData::totalCorazones = std::numeric_limits<std::int32_t>::max() - 3;
    LevelScene level;
    for (int i = 0; i < 5; ++i)
        level.AddPinkHeart();
    SceneObject& finish = level.scene.Add("Finish");
    finish.SetTag("FinishLine");
    finish.SetPosition({0.0f, 50.0f, 0.0f});
    finish.Attach<BoxCollider>().isTrigger = true;
    Play(level, std::string(5, 'h'));
    level.Touch(finish);
    EXPECT_EQ(GData::totalCorazones, std::numeric_limits<std::int32_t>::max());
}

// The static switch is set before the level is built, and three seconds take the run well past the
// opening, so the trail is checked with the character running.
TEST_F(GameManagerTest, BoostTrailShowsOnlyWithTheBoostSwitchedOn) {
    for (bool boost : {false, true}) {
        SCOPED_TRACE(boost ? "boost on" : "boost off");
        ResetStatics();
        GData::canBoost = boost;
        LevelScene level;
        level.scene.Start();
        level.scene.Run(3.0);
        EXPECT_EQ(level.psBoost->Object().IsActive(), boost);
    }
}

TEST_F(GameManagerTest, IconsShowStoredAndPickedBlackHearts) {
    GData::Level(1).blackHeart = true;
    GData::Level(6).complete = true;  // not a black heart
    GameManager::BHstate[5] = true;
    LevelScene level;
    level.gm->corazonesN[7]->SetActive(true);  // shown by the scene, not earned
    level.scene.Start();
    level.scene.Frames(1);
    for (int id = 0; id < 9; ++id) {
        SCOPED_TRACE(testing::Message() << "icon " << id);
        EXPECT_EQ(level.gm->corazonesN[static_cast<std::size_t>(id)]->IsActive(), id == 1 || id == 5);
    }
}

TEST_F(GameManagerTest, StoredBlackHeartLeavesTheLevelAndAnOddIdNeverDoes) {
    struct Case {
        float id;
        bool removed;
    };
    const Case cases[] = {{0.0f, true}, {2.5f, false}, {9.0f, false}, {-1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        ResetStatics();
        GData::Level(0).blackHeart = true;
        GData::Level(2).blackHeart = true;
        GData::Level(8).blackHeart = true;
        LevelScene level;
        level.blackHeart->GetComponent<BlackHeart>()->id = c.id;
        level.scene.Start();
        level.scene.Frames(1);
        EXPECT_EQ(!level.blackHeart->IsActive(), c.removed);
        EXPECT_EQ(level.gm->permaSave, c.removed);
    }
}

// The id is a float, and only whole values from 0 to 8 name a slot. With 2.5 or 9 the heart still
// disappears, but no slot is marked and temporalBHsave stays false.
TEST_F(GameManagerTest, BlackHeartPickupMarksItsIdOnly) {
    struct Case {
        float id;
        int marked;  // -1: none
    };
    const Case cases[] = {{4.0f, 4}, {0.0f, 0}, {2.5f, -1}, {9.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        ResetStatics();
        LevelScene level;
        int heartCalls = 0;
        // Counts calls of the character's heart action, which must stay silent for a black heart.
        level.player->heartAction.Add([&heartCalls] { ++heartCalls; });
        level.blackHeart->GetComponent<BlackHeart>()->id = c.id;
        level.scene.Start();
        level.RunToStart();
        level.Touch(*level.blackHeart);
        level.scene.Frames(2);
        EXPECT_FALSE(level.blackHeart->Child(0)->IsActive()) << "the pick-up runs whatever the id";
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(GameManager::BHstate[static_cast<std::size_t>(i)], i == c.marked);
        }
        EXPECT_EQ(level.gm->temporalBHsave, c.marked >= 0);
        EXPECT_EQ(heartCalls, 0);
        if (c.marked >= 0) {
            EXPECT_TRUE(level.gm->corazonesN[static_cast<std::size_t>(c.marked)]->IsActive());
        }
    }
}

TEST_F(GameManagerTest, GuardarLevelRecordsTheLevelItIsGiven) {
    struct Case {
        int level;
        bool* flag;  // null: nothing changes
    };
    const Case cases[] = {
        {1, &GData::Level(0).complete},
        {2, &GData::Level(1).complete},
        {3, &GData::Level(2).complete},
        {4, &GData::Level(3).complete},
        {5, &GData::Level(4).complete},
        {6, &GData::Level(5).complete},
        {7, &GData::Level(6).complete},
        {8, &GData::Level(7).complete},
        {9, &GData::Level(8).complete},
        {0, nullptr},
        {10, nullptr},
        {-3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "GuardarLevel(" << c.level << ")");
        ResetStatics();
        LevelScene level(2);  // the argument decides, not the loaded level
        level.scene.Start();
        level.gm->GuardarLevel(c.level);
        if (c.flag == nullptr) {
            EXPECT_TRUE(ChangedFields().empty());
        } else {
            EXPECT_TRUE(*c.flag);
            *c.flag = false;
            EXPECT_TRUE(ChangedFields().empty()) << "only that flag";
        }
    }
}

TEST_F(GameManagerTest, GuardarCorazonesRecordsAllHeartsByTheLoadedLevel) {
    struct Case {
        int sceneIndex;
        int hearts;
        bool* flag;
        bool expected;
    };
    const Case cases[] = {
        {2, 30, &GData::Level(1).allHearts, true},  {2, 31, &GData::Level(1).allHearts, true},
        {2, 29, &GData::Level(1).allHearts, false}, {1, 30, &GData::Level(0).allHearts, true},
        {4, 30, &GData::Level(3).allHearts, true},  {9, 30, &GData::Level(8).allHearts, true},
        {7, 0, &GData::Level(6).allHearts, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.sceneIndex << " with " << c.hearts << " hearts");
        ResetStatics();
        LevelScene level(c.sceneIndex);
        level.scene.Start();
        level.scene.Frames(1);
        level.gm->pinkHearts = c.hearts;
        level.gm->GuardarCorazones();
        EXPECT_EQ(*c.flag, c.expected);
        *c.flag = false;
        EXPECT_TRUE(ChangedFields().empty()) << "no other field";
    }
}

TEST_F(GameManagerTest, AllHeartsFlagNeverClears) {
    GData::Level(1).allHearts = true;
    LevelScene level(2);
    level.scene.Start();
    level.scene.Frames(1);
    level.gm->pinkHearts = 3;
    level.gm->GuardarCorazones();
    EXPECT_TRUE(GData::Level(1).allHearts);
}

TEST_F(GameManagerTest, TimeTrialKeepsTheFastestFinish) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float stored;
        float run;
        float expected;
    };
    const Case cases[] = {
        {"first finish records", 0.0f, 80.5f, 80.5f},    {"slower run keeps the record", 75.5f, 80.5f, 75.5f},
        {"faster run replaces it", 75.5f, 70.0f, 70.0f}, {"equal run keeps it", 75.5f, 75.5f, 75.5f},
        {"NaN never replaces", 75.5f, nan, 75.5f},       {"NaN never records a first time", 0.0f, nan, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        GData::Level(4).time = c.stored;
        LevelScene level(5);
        SceneObject& timerObject = level.scene.Add("Modo Cronometro");
        CronometroMode& timer = timerObject.Attach<CronometroMode>();
        level.scene.Start();
        level.scene.Frames(1);
        GameManager::levelIncontador = true;  // the trigger was touched in this level
        timer.startTime = c.run;
        level.gm->GuardarCorazones();
        EXPECT_TRUE(GData::Level(4).timeTrial) << "the flag is set all the same";
        EXPECT_EQ(GData::Level(4).time, c.expected);
    }
}

TEST_F(GameManagerTest, TimeTrialResultNeedsThisLevelsActiveTimer) {
    struct Case {
        const char* name;
        bool trialStarted;
        bool timerPresent;
        bool timerActive;
        bool recorded;
    };
    const Case cases[] = {
        {"no trial", false, true, true, false},
        {"trial with its timer", true, true, true, true},
        {"trial flag but no timer in this level", true, false, false, false},
        {"trial flag, timer inactive", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        LevelScene level(1);
        if (c.timerPresent) {
            SceneObject& timerObject = level.scene.Add("Modo Cronometro");
            timerObject.Attach<CronometroMode>();
            timerObject.SetActive(c.timerActive);
        }
        level.scene.Start();
        level.scene.Frames(2);
        GameManager::levelIncontador = c.trialStarted;
        level.gm->GuardarCorazones();
        EXPECT_EQ(GData::Level(0).timeTrial, c.recorded);
        EXPECT_EQ(GData::Level(0).time > 0.0f, c.recorded);
    }
}

TEST_F(GameManagerTest, TrialOfAnEarlierLevelIsForgottenWhenALevelStarts) {
    GameManager::levelIncontador = true;  // left over from an earlier level in this run
    LevelScene level(1);
    SceneObject& timerObject = level.scene.Add("Modo Cronometro");
    timerObject.Attach<CronometroMode>();
    level.scene.Start();
    level.scene.Frames(1);
    EXPECT_FALSE(GameManager::levelIncontador);
    level.gm->GuardarCorazones();
    EXPECT_FALSE(GData::Level(0).timeTrial);
    EXPECT_EQ(GData::Level(0).time, 0.0f);
}

TEST_F(GameManagerTest, BhSaveCopiesPickedBlackHeartsAndNeverClears) {
    GData::Level(8).blackHeart = true;
    GameManager::BHstate[0] = true;
    GameManager::BHstate[4] = true;
    LevelScene level;
    level.scene.Start();
    level.gm->BhSave();
    EXPECT_TRUE(GData::Level(0).blackHeart);
    EXPECT_TRUE(GData::Level(4).blackHeart);
    EXPECT_TRUE(GData::Level(8).blackHeart);
    EXPECT_FALSE(GData::Level(1).blackHeart);

    ResetStatics();
    GData::Level(8).blackHeart = true;
    level.gm->BhSave();
    EXPECT_TRUE(GData::Level(8).blackHeart);
    GData::Level(8).blackHeart = false;
    EXPECT_TRUE(ChangedFields().empty());
}
