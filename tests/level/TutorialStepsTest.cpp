#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "level/LevelFixture.h"
#include "level/TutorialDone.h"
#include "level/TutorialSteps.h"
#include "platform/input/Input.h"

namespace {

using TutorialStepsTest = LevelTest;

// Level 1's tutorial in a small level: the overlay with its four step panels (each with its
// words for touch, keys and both) and the arrows, and gates of wall pieces at the given depths.
struct Tutorial {
    explicit Tutorial(LevelScene& level, const std::vector<float>& gateDepths, int held) {
        overlay = &level.Hidden("Tutorial", nullptr);
        arrows = &level.Hidden("Arrows", overlay);
        SceneObject& guide = level.scene.Add("Tutorial Guide");
        done = &guide.Attach<TutorialDone>();
        steps = &guide.Attach<TutorialSteps>();
        done->canvas = overlay;
        done->steps = steps;
        for (const char* name : {"Steer", "Wall", "Hearts", "Pause"}) {
            SceneObject& panel = level.Hidden(name, overlay);
            for (const char* words : {"Touch", "Keys", "Both"})
                level.Hidden(words, &panel);
            steps->steps.push_back(&panel);
        }
        steps->arrows = arrows;
        SceneObject& walls = level.scene.Add("Walls");
        for (float z : gateDepths) {
            SceneObject& gate = level.scene.Add("Gate " + std::to_string(z), &walls);
            level.scene.Add("Piece", &gate).SetPosition({0.0f, -5.0f, z});
            steps->walls.push_back(&gate);
        }
        steps->heldWalls = held;
        steps->sightDistance = 40.0f;
        steps->wallInView = 60.0f;
        steps->heartsToTake = 3;
        steps->rig = level.rig;
        steps->game = level.gm;
    }

    [[nodiscard]] std::vector<bool> WallsShown() const {
        std::vector<bool> shown;
        for (const SceneObject* wall : steps->walls)
            shown.push_back(wall->IsActiveSelf());
        return shown;
    }

    // Which panel is on screen, by name; "" for none.
    [[nodiscard]] std::string PanelShown() const {
        std::string shown;
        for (const SceneObject* panel : steps->steps) {
            if (panel->IsActive())
                shown += panel->Name();
        }
        return shown;
    }

    [[nodiscard]] std::string WordsOn(const std::string& panel) const {
        std::string shown;
        for (const SceneObject* p : steps->steps) {
            if (p->Name() != panel)
                continue;
            for (const SceneObject* words : p->Children()) {
                if (words->IsActive())
                    shown += words->Name();
            }
        }
        return shown;
    }

    SceneObject* overlay = nullptr;
    SceneObject* arrows = nullptr;
    TutorialDone* done = nullptr;
    TutorialSteps* steps = nullptr;
};

void RunAt(LevelScene& level, float z, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        level.rig->SetPosition({0.0f, 0.0f, z});
        level.scene.Frames(1);
    }
}

void Choose(LevelScene& level, bool right, float z) {
    level.detector->derecha = right;
    level.detector->izquierda = !right;
    RunAt(level, z, 2);
}

}  // namespace

TEST_F(TutorialStepsTest, HeldWallsComeBackOnceBothSidesAreChosenAndOnlyWhenFarEnoughAhead) {
    struct Case {
        const char* name;
        float bothAt;  // the runner's depth when the second side is chosen; negative: never
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {"both sides at the start: every held wall comes", 0.0f, {true, true, true}},
        {"the first held wall is too near by then and stays away", 25.0f, {false, true, true}},
        {"both held walls too near", 95.0f, {false, false, true}},
        {"one side only: the held walls never come", -1.0f, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        LevelScene level;
        Tutorial tutorial(level, {60.0f, 130.0f, 300.0f}, 2);
        level.scene.Start();
        RunAt(level, 0.0f, 2);
        EXPECT_EQ(tutorial.WallsShown(), (std::vector<bool>{false, false, true}))
            << "held from the first frame";
        Choose(level, true, 0.0f);
        EXPECT_EQ(tutorial.WallsShown(), (std::vector<bool>{false, false, true})) << "one side is not both";
        if (c.bothAt >= 0.0f)
            Choose(level, false, c.bothAt);
        RunAt(level, 100.0f, 2);
        EXPECT_EQ(tutorial.WallsShown(), c.shown);
        EXPECT_EQ(tutorial.steps->IsDone(TutorialSteps::Steer), c.bothAt >= 0.0f);
    }
}

TEST_F(TutorialStepsTest, EachStepShowsUntilDoneThenTheTutorialIsRecordedAndSaved) {
    LevelScene level;
    Tutorial tutorial(level, {60.0f, 300.0f}, 1);
    level.scene.Start();
    RunAt(level, 0.0f, 2);
    EXPECT_TRUE(tutorial.overlay->IsActive());
    EXPECT_EQ(tutorial.PanelShown(), "Steer");
    EXPECT_TRUE(tutorial.arrows->IsActive()) << "the arrows come with the steer step";

    Choose(level, true, 10.0f);
    EXPECT_EQ(tutorial.PanelShown(), "Steer");
    Choose(level, false, 30.0f);
    EXPECT_EQ(tutorial.PanelShown(), "") << "nothing until a wall comes near";
    EXPECT_FALSE(tutorial.arrows->IsActive());
    RunAt(level, 239.0f);
    EXPECT_EQ(tutorial.PanelShown(), "");
    RunAt(level, 241.0f);
    EXPECT_EQ(tutorial.PanelShown(), "Wall") << "a wall 59 ahead is in view";
    RunAt(level, 300.5f);
    EXPECT_EQ(tutorial.PanelShown(), "Wall") << "shown until the runner is past it";
    RunAt(level, 301.5f);
    EXPECT_EQ(tutorial.PanelShown(), "Hearts");

    for (int heart = 1; heart <= 3; ++heart) {
        EXPECT_EQ(tutorial.PanelShown(), "Hearts") << heart;
        level.gm->pinkHearts += 1;
        RunAt(level, 302.0f);
    }
    EXPECT_EQ(tutorial.PanelShown(), "Pause");
    EXPECT_FALSE(GData::level1Tutorial);
    EXPECT_FALSE(SaveFileExists());

    level.scene.GetEngine().Pause();
    level.scene.Frames(2);
    level.scene.GetEngine().Resume();
    RunAt(level, 303.0f, 2);
    EXPECT_TRUE(tutorial.steps->Done());
    EXPECT_EQ(SceneObject::Find("Tutorial"), nullptr) << "the overlay is gone";
    EXPECT_TRUE(GData::level1Tutorial);
    EXPECT_TRUE(SaveFileExists());
}

TEST_F(TutorialStepsTest, AWallTheTutorialDoesNotHoldIsAnnouncedEvenBeforeTheSteerStepIsDone) {
    LevelScene level;
    Tutorial tutorial(level, {60.0f, 300.0f}, 1);
    level.scene.Start();
    RunAt(level, 200.0f, 2);
    EXPECT_EQ(tutorial.PanelShown(), "Steer");
    RunAt(level, 250.0f);
    EXPECT_EQ(tutorial.PanelShown(), "Wall");
    EXPECT_FALSE(tutorial.arrows->IsActive());
    RunAt(level, 302.0f);
    EXPECT_EQ(tutorial.PanelShown(), "Steer") << "back to what is still to do";
    EXPECT_TRUE(tutorial.steps->IsDone(TutorialSteps::Wall));
}

TEST_F(TutorialStepsTest, TheWordsFitTheInputThePlayerUsed) {
    struct Case {
        const char* name;
        bool touchScreen;
        bool touch;
        bool keys;
        const char* words;
    };
    const Case cases[] = {
        {"a touch screen before any input", true, false, false, "Touch"},
        {"a keyboard before any input", false, false, false, "Keys"},
        {"keys on a touch screen", true, false, true, "Keys"},
        {"a touch without a touch screen (a click)", false, true, false, "Touch"},
        {"both", true, true, true, "Both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStatics();
        LevelScene level;
        Tutorial tutorial(level, {300.0f}, 0);
        level.scene.GetEngine().Input().SetTouchScreen(c.touchScreen);
        level.scene.Start();
        RunAt(level, 0.0f, 2);
        if (c.touch)
            level.scene.GetEngine().Input().TouchDown(1, {100.0f, 300.0f});
        RunAt(level, 0.0f);
        if (c.keys)
            level.scene.GetEngine().Input().KeyPressed(Key::A);  // the same side as the touch
        RunAt(level, 0.0f);
        EXPECT_EQ(tutorial.WordsOn("Steer"), c.words);
    }
}

TEST_F(TutorialStepsTest, NoStepShowsOverTheDeathOrResultsScreen) {
    LevelScene level;
    Tutorial tutorial(level, {300.0f}, 0);
    tutorial.steps->hiddenUnder = {level.levelLostScreen};
    level.scene.Start();
    RunAt(level, 0.0f, 2);
    EXPECT_EQ(tutorial.PanelShown(), "Steer");
    level.levelLostScreen->SetActive(true);
    RunAt(level, 0.0f);
    EXPECT_EQ(tutorial.PanelShown(), "");
    EXPECT_FALSE(tutorial.arrows->IsActive());
    level.levelLostScreen->SetActive(false);
    RunAt(level, 0.0f);
    EXPECT_EQ(tutorial.PanelShown(), "Steer") << "back once the screen is gone";
}

TEST_F(TutorialStepsTest, ReachingTheFinishLetsTheStepsLeftGo) {
    LevelScene level;
    Tutorial tutorial(level, {300.0f}, 0);
    level.scene.Start();
    level.RunToStart();
    EXPECT_EQ(tutorial.PanelShown(), "Steer");
    level.player->finishAction.Invoke();
    level.scene.Frames(2);
    EXPECT_TRUE(tutorial.steps->Done());
    EXPECT_TRUE(GData::level1Tutorial);
    EXPECT_EQ(SceneObject::Find("Tutorial"), nullptr);
}

TEST_F(TutorialStepsTest, ADoneTutorialHoldsNoWallAndShowsNothing) {
    GData::level1Tutorial = true;
    LevelScene level;
    Tutorial tutorial(level, {60.0f, 300.0f}, 1);
    level.scene.Start();
    RunAt(level, 0.0f, 2);
    EXPECT_EQ(tutorial.WallsShown(), (std::vector<bool>{true, true}));
    EXPECT_EQ(SceneObject::Find("Tutorial"), nullptr);
    EXPECT_TRUE(tutorial.steps->Done());
    EXPECT_FALSE(SaveFileExists()) << "nothing new to record";
}
