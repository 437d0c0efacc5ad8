#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Registrations.h"
#include "app/RunState.h"
#include "leveltable/LevelTable.h"
#include "menu/LevelManager.h"
#include "menu/LoadedMenu.h"
#include "menu/MenuFixture.h"
#include "platform/core/App.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "progress/Save.h"

namespace {

class MenuFile : public MenuTest {};

TEST_F(MenuFile, IsTheOutputOfItsGenerator) {
    // The adjacent literals are joined at compile time, so both macros have to expand to string
    // literals. HEARTRUN is set for this one python3 process and does not stay in the environment
    // of the tests.
    const std::string command =
        "HEARTRUN='" HEARTRUN_BINARY "' python3 " HEARTRUN_SOURCE_DIR "/tools/make_menu.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/make_menu.py and commit its output";
}

TEST_F(MenuFile, TheSceneIndexSaysWhichLevelsAreBuilt) {
    LoadedMenu menu;
    const Result<std::vector<int>> indices = menu.loader.SceneIndices();
    ASSERT_TRUE(indices.IsOk()) << indices.Error();
    // The loop below only asks that three answers agree, which an empty index would satisfy too,
    // so the menu's own scene 0 is required here.
    EXPECT_TRUE(menu.Listed(0));
    // The range runs past both ends on purpose: -1 and any number the index leaves out must be
    // refused by Listed and HasScene alike.
    for (int index = -1; index <= 10; ++index) {
        SCOPED_TRACE(testing::Message() << "scene index " << index);
        const bool listed = std::find(indices->begin(), indices->end(), index) != indices->end();
        EXPECT_EQ(menu.Listed(index), listed);
        EXPECT_EQ(menu.engine.HasScene(index), listed);
    }
}

TEST_F(MenuFile, NamesEveryControlThatScriptsPress) {
    LoadedMenu menu;
    std::vector<std::string> names;
    for (const auto& object : menu.engine.ActiveScene().Objects())
        names.push_back(object->Name());
    std::vector<std::string> expected = {"PlayButton",      "ShopButton",      "QuitButton",
                                         "BuyShieldButton", "BuyMagnetButton", "BuyBoostButton"};
    for (int c = 1; c <= 3; ++c)
        expected.push_back("Chapter" + std::to_string(c) + "Button");
    for (const LevelRow& row : LevelTable::Rows())
        expected.push_back("Level" + std::to_string(row.scene) + "Button");
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
    }
}

TEST_F(MenuFile, AFirstStartShowsNoHeartsAndOnlyTheFirstLevelPlayable) {
    LoadedMenu menu;
    EXPECT_EQ(menu.Text("HeartsLabel"), "0");
    EXPECT_TRUE(menu.Shown("TitleScreen"));
    EXPECT_FALSE(menu.Press("Chapter1Button")) << "the chapters wait behind the title screen";
    ASSERT_TRUE(menu.Press("PlayButton"));
    EXPECT_FALSE(menu.Shown("TitleScreen"));
    EXPECT_TRUE(menu.Shown("Chapter1Button"));
    EXPECT_FALSE(menu.Shown("Chapter2Button"));
    EXPECT_TRUE(menu.Shown("Chapter2Locked"));
    EXPECT_FALSE(menu.Shown("Chapter3Button"));
    EXPECT_TRUE(menu.Shown("Chapter3Locked"));
    EXPECT_FALSE(menu.Shown("Chapter1Secret"));
    ASSERT_TRUE(menu.Press("Chapter1Button"));
    // Level 1 needs no earlier result, so its button depends only on the scene index. Levels 2 and
    // 3 stay hidden whether listed or not, because nothing has been completed.
    EXPECT_EQ(menu.Shown("Level1Button"), menu.Listed(1));
    EXPECT_FALSE(menu.Shown("Level2Button"));
    EXPECT_FALSE(menu.Shown("Level3Button"));
    for (const char* badge : {"Level1AllHearts", "Level1BlackHeart", "Level1TimeTrial"}) {
        EXPECT_FALSE(menu.Shown(badge)) << badge;
    }
    // Looking through the menu must not write a save; a file appears only once there is something
    // to keep.
    EXPECT_FALSE(SaveFileExists());
}

TEST_F(MenuFile, ShowsTheResultsAndHeartsOfTheSaveFile) {
    GData::totalCorazones = 150;
    GData::Level(0).complete = true;
    GData::Level(0).allHearts = true;
    GData::Level(0).blackHeart = true;
    GData::Level(2).complete = true;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    ResetRunState();

    LoadedMenu menu;
    EXPECT_EQ(menu.Text("HeartsLabel"), "150");
    ASSERT_TRUE(menu.Press("PlayButton"));
    EXPECT_TRUE(menu.Shown("Chapter2Button"));
    EXPECT_FALSE(menu.Shown("Chapter2Locked"));
    ASSERT_TRUE(menu.Press("Chapter1Button"));
    EXPECT_EQ(menu.Shown("Level2Button"), menu.Listed(2));
    EXPECT_NE(menu.Shown("Level2Locked"), menu.Listed(2));
    EXPECT_TRUE(menu.Shown("Level1AllHearts"));
    EXPECT_TRUE(menu.Shown("Level1BlackHeart"));
    EXPECT_FALSE(menu.Shown("Level1TimeTrial"));
    EXPECT_FALSE(menu.Shown("Level3AllHearts")) << "level 3's own flags are not set";
    ASSERT_TRUE(menu.Press("Chapter1BackButton"));
    ASSERT_TRUE(menu.Press("Chapter2Button"));
    EXPECT_TRUE(menu.Shown("Chapter2Panel"));
}

TEST_F(MenuFile, LevelCardsShowTheBestTimeAndMostHeartsOfTheProgressFile) {
    struct Case {
        int level;  // the row in the table
        float bestTime;
        int mostHearts;
        int finishes;
        const char* time;
        const char* hearts;
    };
    const Case cases[] = {
        {0, 65.5f, 24, 3, "Best 1:5", "Hearts 24"},
        {1, 39.98f, 0, 1, "Best 0:39", "Hearts 0"},  // finished without a heart
        {2, 0.0f, 0, 0, "", ""},                     // never finished: blank
    };
    for (const Case& c : cases) {
        LevelProgress& level = GData::Level(static_cast<std::size_t>(c.level));
        level.complete = c.finishes > 0;
        level.bestTime = c.bestTime;
        level.mostHearts = c.mostHearts;
        level.finishes = c.finishes;
    }
    ASSERT_TRUE(Save::SaveAll().IsOk());
    ResetRunState();

    LoadedMenu menu;
    ASSERT_TRUE(menu.Press("PlayButton"));
    ASSERT_TRUE(menu.Press("Chapter1Button"));
    for (const Case& c : cases) {
        const std::string card =
            "Level" + std::to_string(LevelTable::Rows()[static_cast<std::size_t>(c.level)].scene);
        SCOPED_TRACE(card);
        EXPECT_EQ(menu.Text(card + "BestTime"), c.time);
        EXPECT_EQ(menu.Text(card + "MostHearts"), c.hearts);
    }
}

TEST_F(MenuFile, BackFromALevelTheMenuOpensOnThatChaptersPanelWhenTheChapterIsOpen) {
    struct Case {
        const char* name;
        int chapter;
        bool chapter1Done, chapter2Done;
        const char* shown;
    };
    const Case cases[] = {
        {"from chapter 1", 1, false, false, "Chapter1Panel"},
        {"from chapter 2, which is open", 2, true, false, "Chapter2Panel"},
        {"from chapter 3 with chapters 1 and 2 done", 3, true, true, "Chapter3Panel"},
        {"from chapter 3 on an edited save that never opened chapter 2", 3, false, true, "TitleScreen"},
        {"from no level", 0, true, true, "TitleScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        GData::Level(2).complete = c.chapter1Done;
        GData::Level(5).complete = c.chapter2Done;
        ASSERT_TRUE(Save::SaveAll().IsOk());
        ResetRunState();
        LevelManager::chapterToOpen = c.chapter;

        LoadedMenu menu;
        for (const char* screen :
             {"TitleScreen", "ChapterSelect", "Chapter1Panel", "Chapter2Panel", "Chapter3Panel"})
            EXPECT_EQ(menu.Shown(screen), std::string(screen) == c.shown) << screen;
        if (c.chapter == 1) {
            EXPECT_TRUE(menu.Shown("Level1Button")) << "the panel is dressed from the save";
            ASSERT_TRUE(menu.Press("Chapter1BackButton"));
            EXPECT_TRUE(menu.Shown("ChapterSelect"));
        }
    }
    ResetRunState();
    LoadedMenu again;
    EXPECT_TRUE(again.Shown("TitleScreen")) << "the request is used once";
}

TEST_F(MenuFile, TheShopSellsAndTheSaleSurvivesARestart) {
    GData::totalCorazones = 820;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    ResetRunState();
    {
        LoadedMenu menu;
        ASSERT_TRUE(menu.Press("ShopButton"));
        EXPECT_TRUE(menu.Shown("ShieldNone"));
        EXPECT_TRUE(menu.Shown("MagnetPrice"));
        EXPECT_TRUE(menu.Shown("MagnetOff"));
        ASSERT_TRUE(menu.Press("BuyShieldButton"));
        EXPECT_EQ(menu.Text("HeartsLabel"), "800");
        EXPECT_TRUE(menu.Shown("ShieldOne"));
        EXPECT_FALSE(menu.Shown("ShieldNone"));
        ASSERT_TRUE(menu.Press("BuyMagnetButton"));
        EXPECT_EQ(menu.Text("HeartsLabel"), "500");
        EXPECT_TRUE(menu.Shown("MagnetOn"));
        EXPECT_FALSE(menu.Shown("MagnetPrice"));
        ASSERT_TRUE(menu.Press("BuyBoostButton"));
        EXPECT_EQ(menu.Text("HeartsLabel"), "0");
        EXPECT_TRUE(menu.Shown("BoostOn"));
        ASSERT_TRUE(menu.Press("ShopBackButton"));
        ASSERT_TRUE(menu.Press("QuitButton"));
        EXPECT_TRUE(App::QuitRequested());
    }
    App::ClearQuitRequest();
    ResetRunState();
    LoadedMenu menu;
    EXPECT_EQ(menu.Text("HeartsLabel"), "0");
    ASSERT_TRUE(menu.Press("ShopButton"));
    EXPECT_TRUE(menu.Shown("ShieldOne"));
    EXPECT_TRUE(menu.Shown("MagnetOff")) << "quitting switched the magnet off";
    EXPECT_FALSE(menu.Shown("MagnetPrice"));
    EXPECT_TRUE(menu.Shown("BoostOn"));
    EXPECT_FALSE(menu.Shown("BoostPrice"));
}

TEST_F(MenuFile, ALevelButtonShowsATipThenLoadsItsLevelASecondLater) {
    LoadedMenu menu;
    if (!menu.Listed(1))
        GTEST_SKIP() << "level 1 is not listed in the scene index";
    ASSERT_TRUE(menu.Press("PlayButton"));
    ASSERT_TRUE(menu.Press("Chapter1Button"));
    ASSERT_TRUE(menu.Press("Level1Button"));
    EXPECT_TRUE(menu.Shown("LoadingPanel"));
    EXPECT_FALSE(menu.Text("TipText").empty());
    // The two runs bracket the one-second delay: at 0.8 s the menu is still active, and at 1.2 s
    // level 1 has replaced it. Neither check depends on the exact frame.
    menu.Run(0.8);
    EXPECT_EQ(menu.engine.ActiveScene().Index(), 0);
    menu.Run(0.4);
    EXPECT_EQ(menu.engine.ActiveScene().Index(), 1);
}

}  // namespace
