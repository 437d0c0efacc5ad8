#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>

#include "app/RunState.h"
#include "level/UIManager.h"
#include "leveltable/LevelTable.h"
#include "progress/GData.h"
#include "progress/LegacyLevels.h"
#include "support/Commands.h"
#include "support/TestScene.h"

TEST(LevelTable, EveryRowHasItsOwnKeySceneAndIdAndTheOldLevelsTheirRecordMembers) {
    ResetRunState();
    std::set<int> scenes;
    std::set<int> blackHearts;
    std::set<std::string_view> keys;
    std::set<const void*> members;
    int chapter = 1;
    for (const LevelRow& row : LevelTable::Rows()) {
        SCOPED_TRACE(testing::Message() << "scene " << row.scene);
        EXPECT_TRUE(scenes.insert(row.scene).second) << "a scene index used twice";
        EXPECT_TRUE(blackHearts.insert(row.blackHeart).second) << "a black-heart id used twice";
        EXPECT_TRUE(keys.insert(row.key).second) << "a key used twice";
        EXPECT_TRUE(row.chapter == chapter || row.chapter == chapter + 1) << "chapters run in order";
        chapter = row.chapter;
        // Every level of the game today has its five members in the old record, each its own.
        const LegacyLevel* legacy = LegacyLevelFor(row.key);
        ASSERT_NE(legacy, nullptr);
        SaveData record;
        for (const void* member : {static_cast<const void*>(&(record.*legacy->blackHeart)),
                                   static_cast<const void*>(&(record.*legacy->complete)),
                                   static_cast<const void*>(&(record.*legacy->allHearts)),
                                   static_cast<const void*>(&(record.*legacy->timeTrial)),
                                   static_cast<const void*>(&(record.*legacy->time))})
            EXPECT_TRUE(members.insert(member).second) << "a record member mapped twice";
        EXPECT_EQ(LevelTable::ByScene(row.scene), &row);
        EXPECT_EQ(LevelTable::IndexOfKey(row.key), LevelTable::IndexOf(row));
        EXPECT_EQ(BlackHeartFlag(row.blackHeart), &GData::Level(row).blackHeart);
    }
    EXPECT_EQ(members.size(), LegacyLevels().size() * 5);
    // The ids index the run's black-heart state and the HUD's icons: 0 up to the count.
    EXPECT_EQ(*blackHearts.begin(), 0);
    EXPECT_EQ(*blackHearts.rbegin(), static_cast<int>(LevelTable::Rows().size()) - 1);
    EXPECT_EQ(LevelTable::ByScene(0), nullptr) << "the menu is no level";
    EXPECT_EQ(LevelTable::ByScene(static_cast<int>(LevelTable::Rows().size()) + 1), nullptr);
}

TEST(LevelTable, BlackHeartSlotTakesOnlyAWholeIdOfSomeLevel) {
    struct Case {
        float id;
        bool named;
    };
    const Case cases[] = {{0.0f, true}, {8.0f, true}, {2.5f, false}, {-1.0f, false}, {9.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        EXPECT_EQ(LevelTable::BlackHeartSlot(c.id).has_value(), c.named);
    }
}

TEST(LevelTable, TheGamePrintsItForTheGenerators) {
    std::string output;
    ASSERT_EQ(RunCommand(Quoted(HEARTRUN_BINARY) + " --levels", &output), 0) << output;
    EXPECT_EQ(output, LevelTable::Json());
    EXPECT_NE(output.find("{\"key\": \"c2l1\", \"scene\": 4, \"chapter\": 2, \"blackHeart\": 3, "
                          "\"dialog\": true}"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("{\"chapter\": 2, \"title\": \"Mine Field\", \"panel\": \"Chapter2Panel\", "
                          "\"lock\": \"afterChapterBefore\", \"kissOnAllBlackHearts\": false}"),
              std::string::npos)
        << output;
}

// Every chapter of the levels has its row, in play order, and only the first opens by itself.
TEST(LevelTable, EveryChapterOfTheLevelsHasItsRow) {
    ASSERT_EQ(static_cast<int>(ChapterRows.size()), LevelTable::ChapterCount());
    for (int chapter = 1; chapter <= LevelTable::ChapterCount(); ++chapter) {
        SCOPED_TRACE(testing::Message() << "chapter " << chapter);
        const ChapterRow row = LevelTable::ChapterOf(chapter);
        EXPECT_EQ(row.chapter, chapter);
        EXPECT_FALSE(row.panel.empty());
        EXPECT_FALSE(LevelTable::Chapter(chapter).empty());
        EXPECT_EQ(row.lock == ChapterLock::Open, chapter == 1);
    }
    EXPECT_TRUE(LevelTable::ChapterOf(4).panel.empty()) << "a chapter the table lacks has no panel";
    EXPECT_EQ(LevelTable::ChapterOf(4).lock, ChapterLock::AfterChapterBefore);
}

TEST(UIManagerScreens, AScreenThatIsOnlySceneDataShowsAndHidesByName) {
    ResetRunState();
    TestScene scene;
    SceneObject& uiObject = scene.Add("UI Manager");
    UIManager& ui = uiObject.Attach<UIManager>();
    SceneObject& pause = scene.Add("Pause", &uiObject);
    pause.SetActive(false);
    ui.AddScreen("pause", pause);
    scene.Run(0.1);
    ui.ShowScreen("pause");
    EXPECT_TRUE(pause.IsActive());
    ui.HideScreen("pause");
    EXPECT_FALSE(pause.IsActive());
    ui.ShowScreen("paused");  // no such screen: logged, nothing switched
    EXPECT_FALSE(pause.IsActive());
    EXPECT_EQ(ui.Screen("paused"), nullptr);
}
