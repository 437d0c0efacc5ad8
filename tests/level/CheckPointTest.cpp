#include <gtest/gtest.h>

#include "app/RunState.h"
#include "level/HintTrigger.h"
#include "level/LevelFixture.h"
#include "level/NextLevel.h"
#include "level/TutorialDone.h"

namespace {

using CheckPointTest = LevelTest;

}  // namespace

TEST_F(CheckPointTest, OnlyTheCharacterMovesTheRespawnPoint) {
    LevelScene level;
    CheckPoint& checkpoint = level.AddCheckPoint(100.0f);
    SceneObject& torpedo = level.scene.Add("Torpedo");
    torpedo.SetTag("Torpedo");
    torpedo.Attach<SphereCollider>();
    SceneObject& heart = level.AddPinkHeart();
    level.scene.Start();
    level.RunToStart();
    // Set by hand to a value other than 0, so that a wrongly accepted contact would show up in
    // lastCPHearts.
    level.gm->pinkHearts = 4;
    checkpoint.OnTriggerContact(*torpedo.GetComponent<SphereCollider>());
    checkpoint.OnTriggerContact(*heart.GetComponent<SphereCollider>());
    EXPECT_EQ(level.gm->respawnPoint, level.firstSpawn);
    EXPECT_EQ(level.gm->lastCPHearts, 0);
    EXPECT_EQ(level.checkpointSound->PlayCount(), 0u);
    checkpoint.OnTriggerContact(*level.capsule);
    EXPECT_EQ(level.gm->respawnPoint, checkpoint.resPoint);
    EXPECT_EQ(level.gm->lastCPHearts, 4);
    EXPECT_EQ(level.checkpointSound->PlayCount(), 1u);
    EXPECT_EQ(EventLog::Count("checkpoint"), 1);
}

TEST_F(CheckPointTest, CrossedCheckpointGoesAwayAfterItsSoundAndActsAgainUntilThen) {
    WriteClip("checkpoint.wav", 0.5);
    LevelScene level;
    level.checkpointSound->clip = "checkpoint.wav";
    CheckPoint& first = level.AddCheckPoint(100.0f);
    CheckPoint& second = level.AddCheckPoint(200.0f);
    // Taken while the checkpoint exists, because the reference named first must not be used once
    // the object is destroyed. The handle can still be asked.
    const ObjectHandle firstHandle = first.Object().Handle();
    level.scene.Start();
    level.RunToStart();
    level.gm->pinkHearts = 12;
    first.OnTriggerContact(*level.capsule);
    level.scene.Run(0.2);
    level.gm->pinkHearts = 13;
    first.OnTriggerContact(*level.capsule);  // before its destruction: acts again
    EXPECT_EQ(level.gm->lastCPHearts, 13);
    EXPECT_EQ(level.checkpointSound->PlayCount(), 2u);
    level.scene.Run(0.2);
    EXPECT_TRUE(firstHandle.IsAlive()) << "the earliest due time is 0.5 s after the first crossing";
    level.scene.Run(0.2);
    EXPECT_FALSE(firstHandle.IsAlive());
    SceneObject* respawn = level.gm->respawnPoint;
    EXPECT_EQ(respawn->Position().z, 102.0f) << "the respawn point outlives its checkpoint";

    level.gm->pinkHearts = 20;
    second.OnTriggerContact(*level.capsule);
    EXPECT_EQ(level.gm->lastCPHearts, 20);
    EXPECT_EQ(level.gm->respawnPoint->Position().z, 202.0f);
}

// The overlay goes once two conditions both hold: the player has steered, and about 4 seconds have
// passed. Steering at 0.1 s therefore removes it at 4 s, and steering at 6 s removes it at 6 s.
TEST_F(CheckPointTest, TutorialOverlayShowsUntilThePlayerSteersAndHasReadIt) {
    struct Case {
        const char* name;
        bool done;
        double steerAt;  // seconds after the start; negative: never
        double goneBy;   // the overlay is gone after this many seconds; negative: stays
    };
    const Case cases[] = {
        {"tutorial already done", true, -1.0, 0.0},
        {"steers at once: still shown for the whole reading time", false, 0.1, 4.0},
        {"steers late: shown until the press", false, 6.0, 6.0},
        {"never steers: shown all along", false, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        // All cases share one folder, so a file saved by an earlier case would spoil the checks
        // that nothing was written.
        std::filesystem::remove(folder + "/Saved.data");
        GData::level1Tutorial = c.done;
        GData::totalCorazones = 42;  // taken from memory when the tutorial saves
        LevelScene level;
        SceneObject& overlay = level.Hidden("Tutorial", nullptr);
        const ObjectHandle overlayHandle = overlay.Handle();
        TutorialDone& tutorial = level.scene.Add("Tutorial Trigger").Attach<TutorialDone>();
        tutorial.canvas = &overlay;
        level.scene.Start();
        level.scene.Frames(2);
        // With the tutorial already done the overlay is destroyed, not just hidden, which is why
        // the handle is checked before the reference is used.
        EXPECT_EQ(overlayHandle.IsAlive(), !c.done);
        if (!c.done) {
            EXPECT_TRUE(overlay.IsActive());
        }
        EXPECT_EQ(tutorial.level, c.done);

        const double last = 8.0;
        double goneAt = -1.0;
        // Starts at two frames because two have already run, which keeps t in step with the scene
        // at 60 frames per second.
        for (double t = 2.0 / 60.0; t < last; t += 1.0 / 60.0) {
            // The key stays down from steerAt onwards, so a press during the reading time is still
            // held when that time ends.
            level.detector->derecha = c.steerAt >= 0.0 && t >= c.steerAt;
            level.scene.Frames(1);
            if (goneAt < 0.0 && !overlayHandle.IsAlive())
                goneAt = t;
        }
        if (c.done) {
            EXPECT_FALSE(SaveFileExists()) << "nothing new to record";
            continue;
        }
        if (c.goneBy < 0.0) {
            EXPECT_LT(goneAt, 0.0);
            EXPECT_FALSE(GData::level1Tutorial);
            EXPECT_FALSE(SaveFileExists());
            continue;
        }
        // The margins absorb the frame in which the removal happens and small differences in when
        // counting starts.
        EXPECT_GE(goneAt, c.goneBy - 0.05);
        EXPECT_LE(goneAt, c.goneBy + 0.1);
        EXPECT_TRUE(GData::level1Tutorial);
        EXPECT_TRUE(SaveFileExists()) << "saved at once";
        // The run state is reset before loading so that the two checks below read what was saved,
        // not what memory still held.
        ResetRunState();
        level.data->LoadGame();
        EXPECT_TRUE(GData::level1Tutorial);
        EXPECT_EQ(GData::totalCorazones, 42);
    }
}

TEST_F(CheckPointTest, HintShowsOnceForItsSecondsWhenTheCharacterEnters) {
    LevelScene level;
    SceneObject& hint = level.Hidden("Hint", nullptr);
    SceneObject& triggerObject = level.scene.Add("Hint Trigger");
    triggerObject.Attach<BoxCollider>().isTrigger = true;
    HintTrigger& trigger = triggerObject.Attach<HintTrigger>();
    trigger.hint = &hint;
    trigger.seconds = 2.0f;
    level.scene.Start();
    level.scene.Frames(2);
    EXPECT_FALSE(hint.IsActive());

    SceneObject& decor = level.scene.Add("Decor");
    decor.Attach<BoxCollider>();
    // The object joins after the scene has started, so it is woken by hand before its collider is
    // used.
    level.scene.GetScene().Awaken(decor);
    trigger.OnTriggerContact(*decor.GetComponent<BoxCollider>());
    level.scene.Frames(1);
    EXPECT_FALSE(hint.IsActive()) << "only the character counts";

    trigger.OnTriggerContact(*level.capsule);
    level.scene.Frames(1);
    EXPECT_TRUE(hint.IsActive());
    // Together with the frame above this is just under the 2 seconds; the next 0.2 s goes past
    // them.
    level.scene.Run(1.9);
    EXPECT_TRUE(hint.IsActive()) << "still inside its seconds";
    level.scene.Run(0.2);
    EXPECT_FALSE(hint.IsActive());
    trigger.OnTriggerContact(*level.capsule);
    level.scene.Frames(1);
    EXPECT_FALSE(hint.IsActive()) << "shown once";
}

// Pins down that touching this trigger has no visible effect: the canvas assigned to it stays
// hidden and the character keeps running.
TEST_F(CheckPointTest, NextLevelTriggerChangesNothing) {
    LevelScene level;
    SceneObject& canvas = level.Hidden("Canvas", nullptr);
    NextLevel& next = level.scene.Add("Next").Attach<NextLevel>();
    next.canvas = &canvas;
    level.scene.Start();
    level.RunToStart();
    next.OnTriggerContact(*level.capsule);
    EXPECT_FALSE(canvas.IsActive());
    EXPECT_TRUE(level.player->isRunning);
}
