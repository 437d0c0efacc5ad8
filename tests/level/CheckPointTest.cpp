#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "level/NextLevel.h"
#include "level/RunState.h"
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

TEST_F(CheckPointTest, TutorialOverlayShowsUntilTheTriggerIsReached) {
    for (bool done : {false, true}) {
        SCOPED_TRACE(done ? "tutorial already done" : "first time");
        ResetStatics();
        std::filesystem::remove(folder + "/Saved.data");
        GData::level1Tutorial = done;
        LevelScene level;
        SceneObject& overlay = level.Hidden("Tutorial", nullptr);
        const ObjectHandle overlayHandle = overlay.Handle();
        SceneObject& triggerObject = level.scene.Add("TutorialTrigger");
        triggerObject.Attach<BoxCollider>().isTrigger = true;
        TutorialDone& trigger = triggerObject.Attach<TutorialDone>();
        trigger.canvas = &overlay;
        level.scene.Start();
        level.scene.Frames(2);
        EXPECT_EQ(overlayHandle.IsAlive(), !done);
        if (!done) {
            EXPECT_TRUE(overlay.IsActive());
        }
        EXPECT_EQ(trigger.level, done);

        SceneObject& decor = level.scene.Add("Decor");
        decor.Attach<BoxCollider>();
        level.scene.GetScene().Awaken(decor);
        trigger.OnTriggerContact(*decor.GetComponent<BoxCollider>());
        EXPECT_FALSE(SaveFileExists()) << "only the character counts";

        GData::totalCorazones = 42;  // taken from memory when the trigger saves
        trigger.OnTriggerContact(*level.capsule);
        EXPECT_TRUE(GData::level1Tutorial);
        EXPECT_TRUE(SaveFileExists()) << "saved at once";
        level.scene.Frames(1);
        EXPECT_FALSE(overlayHandle.IsAlive());
        ResetRunState();
        level.data->LoadGame();
        EXPECT_TRUE(GData::level1Tutorial);
        EXPECT_EQ(GData::totalCorazones, 42);
        EXPECT_TRUE(triggerObject.IsActive()) << "the trigger stays";
        std::filesystem::remove(folder + "/Saved.data");
        trigger.OnTriggerContact(*level.capsule);  // again: saves again
        EXPECT_TRUE(SaveFileExists());
    }
}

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
