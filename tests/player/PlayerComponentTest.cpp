#include <gtest/gtest.h>
#include <string>

#include "level/Cronometro.h"
#include "level/LevelFixture.h"
#include "player/IHitPlayer.h"
#include "support/MotorRecorder.h"

namespace {

using PlayerComponentTest = LevelTest;

// A hazard that writes into a journal when the character tells it of the hit.
class JournalHazard final : public Behaviour, public IHitPlayer {
public:
    // Not owned, and used without a null check, so it has to be set before the character can touch
    // the hazard.
    std::string* journal = nullptr;
    void OnHitThePlayer() override { *journal += "hit;"; }
};

}  // namespace

TEST_F(PlayerComponentTest, ContactsAreInterpretedByWhatTheyTouch) {
    struct Case {
        const char* name;
        const char* tag;
        bool collectable, hazard, checkpoint, cronometro;
        bool temporalBefore;
        const char* journal;  // callbacks and hazard calls in order
        bool colliderOn;
        bool permaAfter;
    };
    // The order inside the journal matters: a hazard is told of the hit before the death callbacks
    // run. The rows with two roles fix the priority, a collectable before a hazard and a hazard
    // before the finish tag.
    const Case cases[] = {
        {"pink heart", "PinkHeart", true, false, false, false, false, "heart;", true, false},
        {"untagged collectable counts as a heart", "", true, false, false, false, false, "heart;", true,
         false},
        {"wall", "Muralla", false, true, false, false, false, "hit;death;", false, false},
        {"finish line", "FinishLine", false, false, false, false, true, "finish;", true, false},
        {"checkpoint with a black heart held", "", false, false, true, false, true, "", true, true},
        {"checkpoint with nothing held", "", false, false, true, false, false, "", true, false},
        {"time-trial trigger", "Cronometro", false, false, false, true, false, "", true, false},
        {"collectable wins over a hazard", "", true, true, false, false, false, "heart;", true, false},
        {"hazard wins over the finish tag", "FinishLine", false, true, false, false, false, "hit;death;",
         false, false},
        {"anything else", "Decor", false, false, false, false, false, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Statics such as GameManager::levelIncontador outlive a case's scene, so each row has to
        // start from a clean set.
        ResetStatics();
        LevelScene level;
        std::string journal;
        level.player->heartAction.Add([&journal] { journal += "heart;"; });
        level.player->deathAction.Add([&journal] { journal += "death;"; });
        level.player->finishAction.Add([&journal] { journal += "finish;"; });
        SceneObject& other = level.scene.Add("Other");
        other.SetTag(c.tag);
        // Far from where the character runs, so the contact comes from Touch below and not from
        // the physics.
        other.SetPosition({0.0f, 50.0f, 700.0f});
        other.Attach<BoxCollider>().isTrigger = true;
        if (c.collectable) {
            // This child is the Child(0) whose going inactive shows, at the end of the case, that
            // the pick-up began.
            level.scene.Add("Look", &other);
            other.Attach<Collectable>();
        }
        if (c.hazard)
            other.Attach<JournalHazard>().journal = &journal;
        if (c.checkpoint)
            other.Attach<CheckPoint>();
        SceneObject* timer = nullptr;
        if (c.cronometro) {
            timer = &level.Hidden("Timer", nullptr);
            other.Attach<Cronometro>().cronometro = timer;
        }
        level.scene.Start();
        level.scene.Frames(1);
        // Set just before the contact. The finish line row also holds a black heart and yet ends
        // with permaSave false; of these rows only the checkpoint makes it permanent.
        level.gm->temporalBHsave = c.temporalBefore;
        level.player->PlayerStart();
        level.Touch(other);
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(level.capsule->IsEnabled(), c.colliderOn);
        EXPECT_EQ(level.gm->permaSave, c.permaAfter);
        if (c.cronometro) {
            EXPECT_TRUE(GameManager::levelIncontador);
            EXPECT_TRUE(timer->IsActive());
        }
        if (c.collectable) {
            level.scene.Frames(1);
            EXPECT_FALSE(other.Child(0)->IsActive()) << "the pick-up started";
        }
    }
}

TEST_F(PlayerComponentTest, TakeHitPlaysTheCrashAndSwitchesTheAnimation) {
    LevelScene level;
    level.scene.Start();
    level.scene.Frames(1);
    level.player->PlayerStart();
    // Checked before the hit, so that the opposite value afterwards is known to come from TakeHit.
    EXPECT_TRUE(level.animator->GetBool("Full"));
    EXPECT_TRUE(level.animator->IsTriggerSet("Correr"));
    int deaths = 0;
    level.player->deathAction.Add([&deaths] { ++deaths; });
    level.player->TakeHit();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(level.capsule->IsEnabled());
    EXPECT_EQ(level.crash->PlayCount(), 1u);
    EXPECT_FALSE(level.animator->GetBool("Full"));
    EXPECT_TRUE(level.animator->IsTriggerSet("Chocar"));
}

TEST_F(PlayerComponentTest, StartMovesOneStepAtOnceAndStopHaltsFromTheNextStep) {
    LevelScene level;
    level.gm->player = nullptr;  // this test starts and stops the character itself
    level.scene.Start();
    level.scene.Frames(1);
    level.player->PlayerStart();
    EXPECT_NEAR(level.rig->Position().z, 20.0f * 0.02f, 1e-5f) << "one step inside PlayerStart";
    EXPECT_TRUE(Detector::isRunning);
    level.scene.Run(0.5);
    const float z = level.rig->Position().z;
    EXPECT_GT(z, 0.4f);
    // Both speeds are moved away from what PlayerStop should leave, 0 sideways and 20 forward, so
    // that an untouched value would fail.
    level.rotate->speed = 40.0f;
    level.move->speed = 60.0f;
    level.player->PlayerStop();
    EXPECT_FLOAT_EQ(level.rotate->speed, 0.0f);
    EXPECT_FLOAT_EQ(level.move->speed, 20.0f);
    EXPECT_FALSE(Detector::isRunning);
    level.scene.Run(1.0);
    // z was read before PlayerStop, so a single further step of 0.4 in this second would show.
    EXPECT_FLOAT_EQ(level.rig->Position().z, z);
}

TEST_F(PlayerComponentTest, SecondStartDoesNotDoubleTheSpeed) {
    LevelScene level;
    level.gm->player = nullptr;
    level.scene.Start();
    level.scene.Frames(1);
    level.player->PlayerStart();
    level.scene.Run(1.0);
    const float before = level.rig->Position().z;
    level.player->PlayerStart();
    level.scene.Run(1.0);
    // Two routines running side by side would cover about 40 units in this second. The tolerance
    // is 1 unit, which leaves room for a step or two of 0.4 at the edges.
    EXPECT_NEAR(level.rig->Position().z - before, 20.0f, 20.0f * 0.05f);
}

TEST_F(PlayerComponentTest, ResetPositionPlacesTheRigWithoutStartingIt) {
    LevelScene level;
    level.scene.Start();
    level.scene.Frames(1);
    // Switched off first to show that placing the rig does not switch the collider back on.
    level.capsule->SetEnabled(false);
    // Half a turn carries the character from 5 below the rig to 5 above it.
    level.player->ResetPosition({0.0f, 0.0f, 250.0f}, {0.0f, 0.0f, 180.0f});
    EXPECT_EQ(level.rig->Position(), glm::vec3(0.0f, 0.0f, 250.0f));
    EXPECT_NEAR(level.character->Position().y, 5.0f, 1e-4f) << "the character is on the top of the tunnel";
    EXPECT_FALSE(level.capsule->IsEnabled());
    EXPECT_FALSE(level.player->isRunning);
    EXPECT_TRUE(level.animator->IsTriggerSet("Correr"));
}

TEST_F(PlayerComponentTest, RealContactsWithAWallAndAHeartAlongTheRun) {
    LevelScene level;
    SceneObject& heart = level.AddPinkHeart({0.0f, -5.0f, 10.0f});
    heart.GetComponent<SphereCollider>()->radius = 0.5f;
    SceneObject& wall = level.AddWall();
    wall.SetPosition({0.0f, -5.0f, 30.0f});
    wall.GetComponent<BoxCollider>()->size = {3.0f, 3.0f, 1.0f};
    level.scene.Start();
    // The level starts this run itself, so the time includes its opening. After 2 seconds the
    // character is past the heart at 10 but has not reached the wall at 30; the next 0.6 seconds
    // bring it there.
    level.scene.Run(2.0);
    EXPECT_EQ(level.counter->Text(), "1");
    EXPECT_TRUE(level.player->isRunning);
    level.scene.Run(0.6);
    EXPECT_FALSE(level.player->isRunning);
    EXPECT_EQ(EventLog::Count("death"), 1);
    // Stopped by the first step that reached the wall's face at 29.5 (steps of 0.4).
    const float front = level.rig->Position().z + level.capsule->radius;
    // The front is the rig's z plus the capsule's radius. One step is 20 * 0.02 = 0.4, so it can
    // pass the face by less than that; the last 1e-3 is for rounding.
    EXPECT_GE(front, 29.5f);
    EXPECT_LT(front, 29.5f + 0.4f + 1e-3f);
}

TEST_F(PlayerComponentTest, ACrashIsFeltAsAVibration) {
    // Declared before the level so that it is recording during the whole run and is destroyed
    // after the level.
    const MotorRecorder motor;
    LevelScene level;
    SceneObject& wall = level.AddWall();
    wall.SetPosition({0.0f, -5.0f, 10.0f});
    level.scene.Start();
    level.scene.Run(2.0);
    ASSERT_EQ(EventLog::Count("death"), 1);
    // Comparing the whole list also rules out a second vibration or one of another length.
    EXPECT_EQ(motor.Vibrations(), std::vector<int>{Haptics::Long});
}
