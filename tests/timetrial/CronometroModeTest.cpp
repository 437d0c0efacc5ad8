#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "level/Cronometro.h"
#include "level/LevelFixture.h"
#include "platform/core/Time.h"
#include "timetrial/CronometroMode.h"
#include "timetrial/TimeText.h"

namespace {

using TimeTrialTest = LevelTest;

// The time-trial pieces of a level: the trigger, the timer on "Modo Cronometro" kept
// inactive until the trigger, the display the mode hides and two checkpoints.
struct Trial {
    explicit Trial(int sceneIndex = 1) : level(sceneIndex) {
        timerObject = &level.Hidden("Modo Cronometro", nullptr);
        timer = &timerObject->Attach<CronometroMode>();
        timer->timer = &level.scene.Add("Timer", timerObject).Attach<TextLabel>();
        timer->bestTimer = &level.scene.Add("Best", timerObject).Attach<TextLabel>();
        // Both canvases start hidden, because either one showing would hold the count.
        canvas1 = &level.Hidden("Pause", nullptr);
        canvas2 = &level.Hidden("Dialog", nullptr);
        timer->canvas1 = canvas1;
        timer->canvas2 = canvas2;
        contador = &level.scene.Add("Counter display");
        triggerObject = &level.scene.Add("Trial gate");
        triggerObject->SetTag("Cronometro");
        triggerObject->SetPosition({0.0f, 50.0f, 0.0f});
        triggerObject->Attach<BoxCollider>().isTrigger = true;
        trigger = &triggerObject->Attach<Cronometro>();
        trigger->cronometro = timerObject;
        trigger->contador = contador;
        // Braced lists are evaluated left to right, so checkpoints[0] is the one added with 100
        // and checkpoints[1] the one with 200.
        trigger->checkpoints = {&level.AddCheckPoint(100.0f).Object(), &level.AddCheckPoint(200.0f).Object()};
    }

    // The constructor body builds everything inside this level, and the pointers below only refer
    // into it. Don't follow a pointer after a frame that has destroyed its object, as happens to
    // the gate.
    LevelScene level;
    SceneObject* timerObject = nullptr;
    CronometroMode* timer = nullptr;
    SceneObject* canvas1 = nullptr;
    SceneObject* canvas2 = nullptr;
    SceneObject* contador = nullptr;
    SceneObject* triggerObject = nullptr;
    Cronometro* trigger = nullptr;
};

}  // namespace

// Fractions are dropped, not rounded, so 59.9 gives "0:59". Minutes never roll over into hours:
// 7322.4 is 122 whole minutes (7320 s) and 2 seconds, "122:2". NaN and infinity fall back to
// "0:0".
TEST(TimeText, MinutesAndSecondsWithoutLeadingZeros) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0:0"},
        {65.0f, "1:5"},
        {59.9f, "0:59"},
        {60.0f, "1:0"},
        {600.0f, "10:0"},
        {3599.5f, "59:59"},
        {3600.0f, "60:0"},
        {0.02f, "0:0"},
        {119.99f, "1:59"},
        {7322.4f, "122:2"},
        {std::numeric_limits<float>::quiet_NaN(), "0:0"},
        {std::numeric_limits<float>::infinity(), "0:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        EXPECT_EQ(TimeText(c.seconds), c.text);
    }
    // The two-argument form takes minutes and seconds already split, so this is the same text as
    // 65 seconds.
    EXPECT_EQ(TimeText(1.0f, 5.0f), "1:5");
}

TEST_F(TimeTrialTest, TouchingTheTriggerStartsTheModeOnce) {
    Trial t;
    t.level.scene.Start();
    t.level.RunToStart();
    EXPECT_FALSE(GameManager::levelIncontador);
    t.level.Touch(*t.triggerObject);
    EXPECT_TRUE(GameManager::levelIncontador);
    EXPECT_TRUE(t.timerObject->IsActive());
    EXPECT_FALSE(t.contador->IsActive());
    for (SceneObject* checkpoint : t.trigger->checkpoints)
        EXPECT_FALSE(checkpoint->IsActive());
    // The handle is taken while the gate still exists, since the raw pointer can't be asked about
    // an object the next frame destroys.
    const ObjectHandle gate = t.triggerObject->Handle();
    t.level.scene.Frames(1);
    EXPECT_FALSE(gate.IsAlive()) << "the trigger is gone";
    EXPECT_EQ(EventLog::Count("timetrial"), 1);
}

TEST_F(TimeTrialTest, TriggerSkipsCheckpointsAlreadyGone) {
    Trial t;
    t.level.scene.Start();
    t.level.RunToStart();
    // Crossing the checkpoint is simulated by calling its contact handler directly, so the gate
    // later meets a list whose first entry is gone.
    t.trigger->checkpoints[0]->GetComponent<CheckPoint>()->OnTriggerContact(*t.level.capsule);
    t.level.scene.Frames(2);  // the crossed checkpoint (no clip) is destroyed at once
    t.level.Touch(*t.triggerObject);
    EXPECT_FALSE(t.trigger->checkpoints[1]->IsActive());
    EXPECT_TRUE(GameManager::levelIncontador);
}

TEST_F(TimeTrialTest, TimerCountsFromThePhysicsStepAndStandsStillWhileACanvasShows) {
    Trial t;
    t.level.scene.Start();
    t.level.RunToStart();
    t.level.Touch(*t.triggerObject);
    t.level.scene.Frames(1);
    const float first = t.timer->startTime;
    EXPECT_NEAR(first, Time::PhysicsStep() + 1.0f / 60.0f, 1e-5f)
        << "the first frame sets, the same frame counts";
    // The small start value plus 65 s stays below 66, so the dropped fraction still leaves "1:5".
    t.level.scene.Run(65.0);
    EXPECT_EQ(t.timer->timer->Text(), "1:5");
    t.canvas1->SetActive(true);
    const float paused = t.timer->startTime;
    // Either canvas alone must stop the count. The comparisons are exact because a paused frame
    // adds nothing at all.
    t.level.scene.Run(10.0);
    EXPECT_EQ(t.timer->startTime, paused);
    t.canvas1->SetActive(false);
    t.canvas2->SetActive(true);
    t.level.scene.Run(3.0);
    EXPECT_EQ(t.timer->startTime, paused);
    t.canvas2->SetActive(false);
    t.level.scene.Run(1.0);
    // The tolerance is slightly more than one frame at 60 per second (about 0.017 s), so being one
    // frame off passes but counting the 13 paused seconds doesn't.
    EXPECT_NEAR(t.timer->startTime, paused + 1.0f, 0.02f) << "counting resumes from where it stood";
}

TEST_F(TimeTrialTest, RecordedTimeIsShownByLevel) {
    struct Case {
        int sceneIndex;
        float* stored;
        float value;
        const char* best;
    };
    const Case cases[] = {
        {1, &GData::Level(0).time, 75.5f, "1:15"},  {5, &GData::Level(4).time, 3599.5f, "59:59"},
        {9, &GData::Level(8).time, 600.0f, "10:0"}, {2, &GData::Level(1).time, 0.0f, "0:0"},
        {0, &GData::Level(0).time, 75.5f, "0:0"},  // not a level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.sceneIndex);
        ResetStatics();
        *c.stored = c.value;
        Trial t(c.sceneIndex);
        t.level.scene.Start();
        t.level.scene.Frames(1);
        t.timerObject->SetActive(true);
        t.level.scene.Frames(1);
        EXPECT_EQ(t.timer->bestTimer->Text(), c.best);
    }
}

TEST_F(TimeTrialTest, TimerCreationKeepsTheStoreAsItIs) {
    // The file says two shields; in this level one was used since it began.
    GData::shieldCount = 2;
    GData::Level(0).time = 80.0f;
    {
        TestScene saver;
        saver.Add("GM").Attach<GData>().SaveGame();
    }
    Trial t;
    t.level.scene.Start();
    t.level.RunToStart();
    ASSERT_EQ(GData::shieldCount, 2) << "the level's own GData loaded the file";
    GData::shieldCount = 1;
    t.level.Touch(*t.triggerObject);
    t.level.scene.Frames(1);
    EXPECT_EQ(GData::shieldCount, 1);
    EXPECT_EQ(t.timer->bestTimer->Text(), "1:20");
}

TEST_F(TimeTrialTest, FinishedTrialRecordsItsTimeInTheStore) {
    GData::Level(0).time = 200.0f;
    Trial t;
    SceneObject& finish = t.level.scene.Add("Finish");
    finish.SetTag("FinishLine");
    finish.SetPosition({0.0f, 50.0f, 0.0f});
    finish.Attach<BoxCollider>().isTrigger = true;
    t.timer->canvas1 = t.level.endLevelScreen;  // the timer stands while the end screen shows
    t.level.scene.Start();
    t.level.RunToStart();
    t.level.Touch(*t.triggerObject);
    t.level.scene.Run(90.0);
    t.level.Touch(finish);
    t.level.scene.Run(2.5);
    t.level.gm->GuardarCorazones();
    EXPECT_TRUE(GData::Level(0).timeTrial);
    // Ninety seconds to the finish and the second of fade-out before the end screen.
    EXPECT_NEAR(GData::Level(0).time, 91.0f, 0.05f) << "faster than the 200 s stored";
}
