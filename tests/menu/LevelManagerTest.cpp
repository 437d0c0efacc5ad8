#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include "app/RunState.h"
#include "menu/LevelManager.h"
#include "menu/MenuFixture.h"
#include "menu/MenuScreens.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "progress/Save.h"
#include "support/TestScene.h"

namespace {

// A menu-like scene: GM with the store, LM with the navigation, and a button per binding.
class NavigationScene {
public:
    // A scene index above 0 starts the test inside a level. Without GM there is no store for the
    // manager to find, which the error test relies on.
    explicit NavigationScene(bool withGm = true, int sceneIndex = 0) : scene(EngineSettings{}, sceneIndex) {
        scene.GetEngine().SetSceneSource(&scenes);
        if (withGm)
            scene.Add("GM").Attach<GData>();
        lmObject = &scene.Add("LM");
        manager = &lmObject->Attach<LevelManager>();
    }

    SceneObject& AddButton(const char* name, void (LevelManager::*operation)(int), int argument) {
        SceneObject& object = scene.Add(name);
        // Copied to a local so that the lambda captures the manager's pointer and not this; the
        // binding is valid as long as the manager lives.
        LevelManager* target = manager;
        object.Attach<Button>().onPress.push_back(
            Button::Binding{[target, operation, argument] { (target->*operation)(argument); }, name});
        return object;
    }

    SceneObject& AddQuitButton() {
        SceneObject& object = scene.Add("QuitButton");
        LevelManager* target = manager;
        object.Attach<Button>().onPress.push_back(
            Button::Binding{[target] { target->Quit(); }, "QuitButton"});
        return object;
    }

    void Press(SceneObject& button) {
        // A press is only queued here and takes effect in the next frame, so the frame that
        // follows is part of pressing.
        scene.GetEngine().QueuePress(button);
        scene.Frames(1);
    }

    [[nodiscard]] int ActiveIndex() { return scene.GetScene().Index(); }

    ListedScenes scenes;  // outlives the engine that points to it
    TestScene scene;
    SceneObject* lmObject = nullptr;
    LevelManager* manager = nullptr;
};

class Navigation : public MenuTest {};

TEST_F(Navigation, LevelLoadsItsSceneInTheSameFrame) {
    NavigationScene nav;
    SceneObject& button = nav.AddButton("Level3Button", &LevelManager::Level, 3);
    nav.scene.Frames(2);
    nav.Press(button);
    EXPECT_EQ(nav.ActiveIndex(), 3);
    // Comparing the whole list also rules out a second load of the same scene.
    EXPECT_EQ(nav.scenes.built, std::vector<int>{3});
    EXPECT_EQ(EventLog::Count("scene"), 1);
}

TEST_F(Navigation, WaitforAnimLoadsItsSceneOneSecondLater) {
    NavigationScene nav;
    SceneObject& button = nav.AddButton("Level1Button", &LevelManager::WaitforAnim, 1);
    nav.scene.Frames(1);
    nav.Press(button);
    // Together with the frame used by the press this is still under one second; the 0.2 seconds
    // run later go past it.
    nav.scene.Run(0.9);
    EXPECT_EQ(nav.ActiveIndex(), 0);
    EXPECT_TRUE(nav.scenes.built.empty());
    nav.scene.Run(0.2);
    EXPECT_EQ(nav.ActiveIndex(), 1);
    EXPECT_EQ(nav.scenes.built, std::vector<int>{1});
}

TEST_F(Navigation, ASecondWaitforAnimDuringTheWaitDoesNotDelayOrRedirectTheFirst) {
    NavigationScene nav;
    SceneObject& first = nav.AddButton("Level2Button", &LevelManager::WaitforAnim, 2);
    SceneObject& second = nav.AddButton("Level5Button", &LevelManager::WaitforAnim, 5);
    nav.scene.Frames(1);
    nav.Press(first);
    // With the first press at 0 and the second at 0.5, nothing may load by 0.9 and level 2 must be
    // there by 1.1. The second wait would end near 1.5, and the last run goes well beyond that.
    nav.scene.Run(0.5);
    nav.Press(second);
    nav.scene.Run(0.4);
    EXPECT_EQ(nav.ActiveIndex(), 0);
    nav.scene.Run(0.2);
    EXPECT_EQ(nav.ActiveIndex(), 2);
    nav.scene.Run(1.0);  // the second routine ended with the menu scene
    EXPECT_EQ(nav.ActiveIndex(), 2);
    EXPECT_EQ(nav.scenes.built, std::vector<int>{2});
}

TEST_F(Navigation, ARefusedLevelGoesBackToItsPanelAndSaysWhy) {
    struct Case {
        const char* what;
        void (LevelManager::*operation)(int);
        double secondsToRefusal;
    };
    const Case cases[] = {
        {"at once", &LevelManager::Level, 0.0},
        {"after the animation", &LevelManager::WaitforAnim, LevelManager::AnimationSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavigationScene nav;
        // The source refuses scene 4, so both operations fail at the load itself, one during the
        // press and the other after the animation's wait.
        nav.scenes.refused = {4};
        SceneObject& screensObject = nav.scene.Add("Screens");
        MenuScreens& screens = screensObject.Attach<MenuScreens>();
        SceneObject& panel = nav.scene.Add("Chapter2Panel", &screensObject);
        SceneObject& loading = nav.scene.Add("LoadingPanel", &screensObject);
        loading.SetActive(false);
        SceneObject& problemObject = nav.scene.Add("LoadProblem");
        TextLabel& problem = problemObject.Attach<TextLabel>();
        problemObject.SetActive(false);
        nav.manager->screens = &screens;
        nav.manager->loadProblem = &problem;
        SceneObject& button = nav.scene.Add("Level4Button", &panel);
        LevelManager* manager = nav.manager;
        const auto operation = c.operation;
        // Bindings run in order, so the loading panel is already up when the level is asked for.
        // That leaves the refusal a panel to undo even when it comes at once.
        button.Attach<Button>().onPress = {
            Button::Binding{[&screens] { screens.Show("LoadingPanel"); }, "show loading"},
            Button::Binding{[manager, operation] { (manager->*operation)(4); }, "level 4"},
        };
        nav.scene.Frames(1);
        nav.Press(button);
        // With an immediate refusal the loading panel may be gone again by the end of this frame,
        // so only the delayed case has to show it.
        EXPECT_TRUE(loading.IsActive() || c.secondsToRefusal == 0.0);
        nav.scene.Run(c.secondsToRefusal + 0.1);
        EXPECT_EQ(nav.ActiveIndex(), 0);
        EXPECT_TRUE(panel.IsActive());
        EXPECT_FALSE(loading.IsActive());
        EXPECT_TRUE(problemObject.IsActive());
        // The text joins a fixed sentence with the reason given by the scene source, on a line of
        // its own.
        EXPECT_EQ(problem.text, "This level could not be loaded:\nlevel4.json: /objects/0: refused");
        // The panel takes presses again, and the message goes in time.
        EXPECT_TRUE(button.IsActive());
        // About 0.1 seconds have already passed since the refusal, so this run carries on past the
        // end of the message's time.
        nav.scene.Run(LevelManager::ProblemSeconds);
        EXPECT_FALSE(problemObject.IsActive());
        EXPECT_TRUE(nav.scenes.built.empty());
    }
}

TEST_F(Navigation, APendingChangeEndsWithItsBehaviour) {
    NavigationScene nav;
    SceneObject& button = nav.AddButton("Level1Button", &LevelManager::WaitforAnim, 1);
    nav.scene.Frames(1);
    nav.Press(button);
    nav.scene.Run(0.5);
    // Switched off halfway through the wait. The second that follows would have completed it, so
    // an unchanged scene means the change was dropped.
    nav.lmObject->SetActive(false);
    nav.scene.Run(1.0);
    EXPECT_EQ(nav.ActiveIndex(), 0);
    EXPECT_TRUE(nav.scenes.built.empty());
}

TEST_F(Navigation, QuittingSwitchesTheMagnetOffKeepsOwnershipAndSavesOnce) {
    GData::totalCorazones = 42;
    // Owning the magnet and being able to use it are separate flags, as they are for the boost.
    // All four are set so the test can tell which one quitting clears.
    GData::permaMagnet = true;
    GData::canUseMagnet = true;
    GData::PermanBoost = true;
    GData::canBoost = true;
    GData::shieldCount = 2;
    NavigationScene nav;
    SceneObject& quit = nav.AddQuitButton();
    nav.scene.Frames(1);
    nav.Press(quit);
    EXPECT_TRUE(App::QuitRequested());
    EXPECT_EQ(EventLog::Count("save"), 1);
    // Further frames after the request show that the save is not repeated while the program is
    // still running.
    nav.scene.Frames(3);
    EXPECT_EQ(EventLog::Count("save"), 1) << "the quit notice comes once";

    // Clears the values in memory, so what is checked next has to come from the file.
    ResetRunState();
    const std::optional<SaveData> saved = Save::LoadData();
    // Asserted because the checks below dereference the optional.
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->canUseMagnet);
    EXPECT_TRUE(saved->permaMagnet);
    EXPECT_TRUE(saved->canBoost) << "only the magnet is switched off";
    EXPECT_TRUE(saved->PermaBoost);
    EXPECT_EQ(saved->shieldCount, 2);
    EXPECT_EQ(saved->corazonesTotal, 42);
}

TEST_F(Navigation, LeavingALevelForTheMenuAsksTheMenuForThatChaptersPanel) {
    struct Case {
        const char* name;
        int from, to;
        int chapterAsked;
    };
    // The chapter comes from the level being left: levels 1, 5 and 9 lie in chapters 1, 2 and 3.
    // The request stays 0 when the move starts in the menu or goes to another level.
    const Case cases[] = {
        {"level 1 to the menu", 1, 0, 1}, {"level 5 to the menu", 5, 0, 2}, {"level 9 to the menu", 9, 0, 3},
        {"the menu to itself", 0, 0, 0},  {"level 1 to level 2", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A static that outlives the scene, so a request left by the previous case would hide a
        // missing one here.
        LevelManager::chapterToOpen = 0;
        NavigationScene nav(true, c.from);
        SceneObject& button = nav.AddButton("Go", &LevelManager::Level, c.to);
        nav.scene.Frames(1);
        nav.Press(button);
        EXPECT_EQ(nav.ActiveIndex(), c.to);
        EXPECT_EQ(LevelManager::chapterToOpen, c.chapterAsked);
    }
}

TEST_F(Navigation, GoingToTheBackgroundSavesAsAQuitWouldButKeepsTheSessionsMagnet) {
    GData::totalCorazones = 42;
    GData::permaMagnet = true;
    GData::canUseMagnet = true;
    NavigationScene nav;
    nav.scene.Frames(1);
    // The save is counted straight after the notice, without running a frame, so it has to happen
    // within the call.
    nav.scene.GetEngine().NotifyBackground();
    EXPECT_EQ(EventLog::Count("save"), 1);
    EXPECT_FALSE(App::QuitRequested());
    EXPECT_TRUE(GData::canUseMagnet) << "the session goes on";
    nav.scene.GetEngine().NotifyBackground();
    EXPECT_EQ(EventLog::Count("save"), 2) << "each time it goes to the background";

    ResetRunState();
    const std::optional<SaveData> saved = Save::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->corazonesTotal, 42);
    // Unlike after a quit, the file keeps the magnet on, matching the session that goes on.
    EXPECT_TRUE(saved->canUseMagnet);
}

TEST_F(Navigation, WithoutGmQuittingReportsTheSceneErrorAndWritesNothing) {
    GData::canUseMagnet = true;
    NavigationScene nav(false);
    SceneObject& quit = nav.AddQuitButton();
    nav.scene.Frames(1);
    EXPECT_EQ(nav.manager->Data(), nullptr);
    // Looking up the missing store is reported once, before any button is pressed.
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
    nav.Press(quit);
    // The flag is static and needs no store object, so quitting still clears it; writing the save
    // is what does not happen.
    EXPECT_FALSE(GData::canUseMagnet);
    EXPECT_EQ(EventLog::Count("save"), 0);
    EXPECT_FALSE(SaveFileExists());
}

TEST_F(Navigation, ChangeLevelFindsTheGDataOfGmEvenWhenItSitsElsewhere) {
    NavigationScene nav;
    nav.scene.Frames(1);
    ASSERT_NE(nav.manager->Data(), nullptr);
    // The manager sits on LM and the store on GM, so the lookup has to go through the scene by
    // name and not through its own object.
    EXPECT_EQ(nav.manager->Data(), nav.scene.GetScene().Find("GM")->GetComponent<GData>());
}

}  // namespace
