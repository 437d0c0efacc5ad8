#include <gtest/gtest.h>
#include <string>

#include "level/HeartCanvas.h"
#include "level/LevelFixture.h"
#include "level/PlayKiss.h"
#include "level/UIManager.h"
#include "level/pruebaboton.h"

namespace {

using UIManagerTest = LevelTest;

}  // namespace

TEST_F(UIManagerTest, HeartCounterShowsTheCountAlone) {
    LevelScene level;
    level.scene.Start();
    level.scene.Frames(1);
    // One, three and four digits show that the number is neither padded nor grouped: 7 is "7" and
    // 1000 is "1000".
    for (int hearts : {0, 7, 137, 1000}) {
        level.ui->UpdateHearts(hearts);
        EXPECT_EQ(level.counter->Text(), std::to_string(hearts));
    }
}

TEST_F(UIManagerTest, ShieldButtonsFollowTheShieldsHeld) {
    struct Case {
        int shields;
        bool before1, before2;
        bool shield1, shield2;
    };
    // For 0, 1 and 2 the buttons start as the opposite of what is expected, so the call has to
    // switch both. For 3 and -1 they start different from each other, so forcing both on or both
    // off would show.
    const Case cases[] = {
        {0, true, true, false, false},  {1, false, true, true, false}, {2, true, false, false, true},
        {3, true, false, true, false},  // any other count leaves both as they were
        {-1, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shieldCount " << c.shields);
        LevelScene level;
        level.scene.Start();
        // Set after Start, so nothing done to the buttons during start-up can affect the case.
        level.ui->uibut.shield1->SetActive(c.before1);
        level.ui->uibut.shield2->SetActive(c.before2);
        GData::shieldCount = c.shields;
        level.ui->UpdateButtons();
        EXPECT_EQ(level.ui->uibut.shield1->IsActive(), c.shield1);
        EXPECT_EQ(level.ui->uibut.shield2->IsActive(), c.shield2);
    }
}

TEST_F(UIManagerTest, FadeOperationsSwitchOnlyTheirOverlay) {
    struct Case {
        bool show;
        int id;
        bool fadeIn, fadeOut;
    };
    // Id 0 stands for the fade-in overlay and 1 for the fade-out; 2 and -1 match neither and must
    // change nothing.
    const Case cases[] = {
        {true, 0, true, false},
        {true, 1, false, true},
        {true, 2, false, false},
        {true, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DoFade(" << c.id << ")");
        LevelScene level;
        level.scene.Start();
        // Both overlays start off here, so whatever is on afterwards was switched on by DoFade.
        level.fadeIn->SetActive(false);
        level.fadeOut->SetActive(false);
        level.ui->DoFade(c.id);
        EXPECT_EQ(level.fadeIn->IsActive(), c.fadeIn);
        EXPECT_EQ(level.fadeOut->IsActive(), c.fadeOut);
        // Both on again, so EndFade is seen by what it turns off: id 0 leaves fadeIn off and
        // fadeOut on, and id 2 leaves both on.
        level.fadeIn->SetActive(true);
        level.fadeOut->SetActive(true);
        level.ui->EndFade(c.id);
        EXPECT_EQ(level.fadeIn->IsActive(), !c.fadeIn);
        EXPECT_EQ(level.fadeOut->IsActive(), !c.fadeOut);
    }
}

TEST_F(UIManagerTest, LevelLostScreenFollowsItsArgument) {
    LevelScene level;
    level.scene.Start();
    level.ui->LevelLostUI(true);
    EXPECT_TRUE(level.levelLostScreen->IsActive());
    level.ui->LevelLostUI(false);
    EXPECT_FALSE(level.levelLostScreen->IsActive());
}

TEST_F(UIManagerTest, EndOfLevelDialogByLevelAndBlackHearts) {
    struct Case {
        const char* name;
        int sceneIndex;
        bool pickedThisRun;   // BHstate of this level's id
        int storedOfChapter;  // black-heart flags stored before the finish: 0..3 of this chapter
        bool dialog;
        bool kissAfterDialog;  // BlackHeart() then shows kiss, else next
    };
    const Case cases[] = {
        {"level 2, picked, not stored", 2, true, 0, true, false},
        {"level 2, nothing found", 2, false, 0, false, false},
        {"level 3, chapter stored", 3, false, 3, true, true},
        {"level 3, picked now, two stored", 3, true, 2, true, false},  // stored flags decide the kiss
        {"level 6, chapter 2 stored", 6, false, 3, true, true},
        {"level 5, picked", 5, true, 0, true, false},
        {"level 8, chapter 3", 8, true, 3, false, false},
        {"level 9, chapter 3 stored", 9, false, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        const int chapter = (c.sceneIndex - 1) / 3;
        bool* flags[3][3] = {
            {&GData::Level(0).blackHeart, &GData::Level(1).blackHeart, &GData::Level(2).blackHeart},
            {&GData::Level(3).blackHeart, &GData::Level(4).blackHeart, &GData::Level(5).blackHeart},
            {&GData::Level(6).blackHeart, &GData::Level(7).blackHeart, &GData::Level(8).blackHeart}};
        for (int i = 0; i < c.storedOfChapter; ++i)
            *flags[chapter][i] = true;
        GameManager::BHstate[static_cast<std::size_t>(c.sceneIndex - 1)] = c.pickedThisRun;
        LevelScene level(c.sceneIndex);
        level.scene.Start();
        level.scene.Frames(1);
        level.ui->EndLevelUI();
        EXPECT_TRUE(level.endLevelScreen->IsActive());
        EXPECT_EQ(level.dialogBut->IsActive(), c.dialog);
        level.ui->BlackHeart();
        EXPECT_FALSE(level.dialogBut->IsActive());
        EXPECT_EQ(level.kissBut->IsActive(), c.kissAfterDialog);
        EXPECT_EQ(level.nextBut->IsActive(), !c.kissAfterDialog);
    }
}

// The calls come at 0 and 0.5 seconds. The sound must be silent at 0.95, on by 1.05 and, after
// being switched off by hand, on again by 1.55.
TEST_F(UIManagerTest, KissComesOneSecondAfterTheFirstCallAndTheSequenceEnds) {
    TestScene scene;
    SceneObject& audio = scene.Add("KissSound");
    audio.SetActive(false);
    PlayKiss& kiss = scene.Add("Kiss").Attach<PlayKiss>();
    kiss.audio = &audio;
    scene.Start();
    scene.Frames(1);
    kiss.PKiss();
    scene.Run(0.5);
    // This call neither restarts the first wait nor is swallowed by it; each call runs its own
    // second.
    kiss.PKiss();  // a second call within the first second
    scene.Run(0.45);
    EXPECT_FALSE(audio.IsActive());
    scene.Run(0.1);
    EXPECT_TRUE(audio.IsActive());
    // Switched off by hand, so the next activation can come only from the second call.
    audio.SetActive(false);
    scene.Run(0.5);
    EXPECT_TRUE(audio.IsActive()) << "the second call's own second has passed";
    audio.SetActive(false);
    scene.Run(2.0);
    EXPECT_FALSE(audio.IsActive()) << "no sequence is left running";
    kiss.PKiss();
    scene.Run(1.05);
    EXPECT_TRUE(audio.IsActive()) << "a later kiss plays again";
}

TEST_F(UIManagerTest, HeartCanvasShowsStoredChapterOneHeartsAndNeverHides) {
    TestScene scene;
    HeartCanvas& canvas = scene.Add("Canvas").Attach<HeartCanvas>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& icon = scene.Add("Icon " + std::to_string(i));
        icon.SetActive(false);
        canvas.corazones.push_back(&icon);
    }
    canvas.corazones[2]->SetActive(true);
    GData::Level(1).blackHeart = true;
    GData::Level(3).blackHeart = true;
    scene.Frames(2);
    EXPECT_FALSE(canvas.corazones[0]->IsActive());
    EXPECT_TRUE(canvas.corazones[1]->IsActive());
    EXPECT_TRUE(canvas.corazones[2]->IsActive()) << "never hidden";
    GData::Level(0).blackHeart = true;
    scene.Frames(1);
    EXPECT_TRUE(canvas.corazones[0]->IsActive());
}

TEST_F(UIManagerTest, ReducedDialogOnlyKissesOnChapterOnesLastLevel) {
    struct Case {
        int sceneIndex;
        bool chapterStored;
        bool kiss;
    };
    const Case cases[] = {{3, true, true}, {3, false, false}, {2, true, false}, {6, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.sceneIndex << (c.chapterStored ? " stored" : ""));
        ResetStatics();
        GData::Level(0).blackHeart = GData::Level(1).blackHeart = GData::Level(2).blackHeart =
            c.chapterStored;
        TestScene scene(EngineSettings{}, c.sceneIndex);
        SceneObject& kissButton = scene.Add("Kiss");
        kissButton.SetActive(false);
        pruebaboton& dialog = scene.Add("Dialog").Attach<pruebaboton>();
        dialog.kissBut = &kissButton;
        scene.Start();
        dialog.BlackHeart();
        EXPECT_FALSE(kissButton.IsActive()) << "nothing before the dialog";
        dialog.ActivateDialog();
        dialog.BlackHeart();
        EXPECT_EQ(kissButton.IsActive(), c.kiss);
    }
}
