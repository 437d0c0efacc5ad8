/*
 * Checks the level table against the code that depends on it: the store's fields, the black-heart
 * ids, and the JSON that the game prints. The first test walks the rows and collects scenes, ids
 * and field addresses in sets, so a value used twice shows up as a failed insertion. The others
 * probe the limits of id lookup, compare a real run of the program with the table in memory, and
 * switch a UI screen by name.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "level/LevelTable.h"
#include "level/RunState.h"
#include "level/UIManager.h"
#include "support/Commands.h"
#include "support/TestScene.h"

TEST(LevelTable, EveryRowMapsOntoItsOwnStoreFieldsAndIds) {
    std::set<int> scenes;
    std::set<int> blackHearts;
    std::set<const void*> fields;
    // Starting at 1 lets the first row be chapter 1 or 2. Later rows may repeat the chapter or
    // move on by one: after 2 comes 2 or 3, but not 1 or 4.
    int chapter = 1;
    for (const LevelRow& row : LevelTable::Rows()) {
        SCOPED_TRACE(testing::Message() << "scene " << row.scene);
        EXPECT_TRUE(scenes.insert(row.scene).second) << "a scene index used twice";
        EXPECT_TRUE(blackHearts.insert(row.blackHeart).second) << "a black-heart id used twice";
        EXPECT_TRUE(row.chapter == chapter || row.chapter == chapter + 1) << "chapters run in order";
        chapter = row.chapter;
        const LevelFields& f = row.fields;
        // Casting to an untyped address lets fields of different types share one set, which
        // catches a field repeated within a row as well as one shared by two rows.
        for (const void* field : {static_cast<const void*>(f.blackHeart),
                                  static_cast<const void*>(f.complete), static_cast<const void*>(f.allHearts),
                                  static_cast<const void*>(f.timeTrial), static_cast<const void*>(f.time)}) {
            EXPECT_STRNE(GData::FieldName(field), "") << "not a field of the store";
            EXPECT_TRUE(fields.insert(field).second) << GData::FieldName(field) << " recorded twice";
        }
        // Compares addresses, so the lookup must return the table's own row and not an equal copy.
        EXPECT_EQ(LevelTable::ByScene(row.scene), &row);
        EXPECT_EQ(BlackHeartFlag(row.blackHeart), f.blackHeart);
    }
    // The ids index the run's black-heart state and the HUD's icons: 0 up to the count.
    EXPECT_EQ(*blackHearts.begin(), 0);
    // A std::set is sorted, so its first and last elements are the smallest and largest id.
    EXPECT_EQ(*blackHearts.rbegin(), static_cast<int>(LevelCount) - 1);
    EXPECT_EQ(LevelTable::ByScene(0), nullptr) << "the menu is no level";
    EXPECT_EQ(LevelTable::ByScene(static_cast<int>(LevelCount) + 1), nullptr);
}

TEST(LevelTable, BlackHeartSlotTakesOnlyAWholeIdOfSomeLevel) {
    struct Case {
        float id;
        bool named;
    };
    // 0 and 8 are the ends of the range. 2.5 must be refused, not cut down to 2, and -1 and 9 lie
    // just outside.
    const Case cases[] = {{0.0f, true}, {8.0f, true}, {2.5f, false}, {-1.0f, false}, {9.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        EXPECT_EQ(LevelTable::BlackHeartSlot(c.id).has_value(), c.named);
    }
}

TEST(LevelTable, TheGamePrintsItForTheGenerators) {
    std::string output;
    // Asserted, because output from a run that failed is not worth comparing; the text is printed
    // to show why.
    ASSERT_EQ(RunCommand(Quoted(HEARTRUN_BINARY) + " --levels", &output), 0) << output;
    EXPECT_EQ(output, LevelTable::Json());
    EXPECT_NE(output.find("{\"scene\": 4, \"chapter\": 2, \"blackHeart\": 3, \"dialog\": true, \"fields\": "
                          "{\"complete\": \"level1CompleteC2\", \"allHearts\": \"level1TotalHC2\", "
                          "\"blackHeart\": \"firstBHearthC2\", \"timeTrial\": \"level1TimeLevelC2\", "
                          "\"time\": \"level1TimeC2\"}}"),
              std::string::npos)
        << output;
}

TEST(UIManagerScreens, AScreenThatIsOnlySceneDataShowsAndHidesByName) {
    // This test uses no fixture, so it clears the run state itself.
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
