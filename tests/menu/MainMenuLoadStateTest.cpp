#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/RunState.h"
#include "menu/MainMenuLoadState.h"
#include "menu/MenuFixture.h"
#include "platform/core/Log.h"
#include "progress/GData.h"
#include "progress/Save.h"

namespace {

// The store's flags of one chapter, level 1 first, written out apart from the code under test.
struct ChapterStore {
    const char* name;
    int index;
    bool* complete[3];
    bool* allHearts[3];
    bool* blackHeart[3];
    bool* timeTrial[3];
    int chapter;  // as the scene's binding gives it
};

const ChapterStore Chapters[] = {
    {"Chapter1",
     0,
     {&GData::Level(0).complete, &GData::Level(1).complete, &GData::Level(2).complete},
     {&GData::Level(0).allHearts, &GData::Level(1).allHearts, &GData::Level(2).allHearts},
     {&GData::Level(0).blackHeart, &GData::Level(1).blackHeart, &GData::Level(2).blackHeart},
     {&GData::Level(0).timeTrial, &GData::Level(1).timeTrial, &GData::Level(2).timeTrial},
     1},
    {"Chapter2",
     1,
     {&GData::Level(3).complete, &GData::Level(4).complete, &GData::Level(5).complete},
     {&GData::Level(3).allHearts, &GData::Level(4).allHearts, &GData::Level(5).allHearts},
     {&GData::Level(3).blackHeart, &GData::Level(4).blackHeart, &GData::Level(5).blackHeart},
     {&GData::Level(3).timeTrial, &GData::Level(4).timeTrial, &GData::Level(5).timeTrial},
     2},
    {"Chapter3",
     2,
     {&GData::Level(6).complete, &GData::Level(7).complete, &GData::Level(8).complete},
     {&GData::Level(6).allHearts, &GData::Level(7).allHearts, &GData::Level(8).allHearts},
     {&GData::Level(6).blackHeart, &GData::Level(7).blackHeart, &GData::Level(8).blackHeart},
     {&GData::Level(6).timeTrial, &GData::Level(7).timeTrial, &GData::Level(8).timeTrial},
     3},
};

// Per level: completed, all hearts, black heart, time trial.
struct LevelResult {
    bool complete, allHearts, blackHeart, timeTrial;
};

// Per level: the playable button shows (and the locked look does not); the three badges.
struct LevelLook {
    bool playable, allHearts, blackHeart, timeTrial;
};

struct DressCase {
    const char* name;
    LevelResult results[3];
    // A level's button depends on the level before it, its badges on its own completion plus the
    // matching flag. With only level 2 done, level 2 therefore shows badges under a locked button
    // while level 3 is open.
    LevelLook looks[3];
};

constexpr LevelResult None{false, false, false, false};
constexpr LevelResult Done{true, false, false, false};
constexpr LevelResult Perfect{true, true, true, true};
// Every result but completion, to show that badges and the next level both wait for completion.
constexpr LevelResult UnfinishedButAllResults{false, true, true, true};
constexpr LevelLook Locked{false, false, false, false};
// Also the look level 1 has in the scene from the start, which is why it is expected even with no
// flags set.
constexpr LevelLook Open{true, false, false, false};

// These looks hold only while every level's scene is listed, as MenuScene does by default; an
// unlisted level stays locked whatever its results.
const DressCase DressCases[] = {
    {"first start", {None, None, None}, {Open, Locked, Locked}},
    {"level 1 done opens level 2 and shows no badge", {Done, None, None}, {Open, Open, Locked}},
    {"level 1 with every result", {Perfect, None, None}, {{true, true, true, true}, Open, Locked}},
    {"level 1 all hearts only",
     {{true, true, false, false}, None, None},
     {{true, true, false, false}, Open, Locked}},
    {"level 1 black heart only",
     {{true, false, true, false}, None, None},
     {{true, false, true, false}, Open, Locked}},
    {"level 1 time trial only",
     {{true, false, false, true}, None, None},
     {{true, false, false, true}, Open, Locked}},
    {"results without completion show no badge and open nothing",
     {UnfinishedButAllResults, UnfinishedButAllResults, UnfinishedButAllResults},
     {Open, Locked, Locked}},
    {"level 2 done alone opens level 3; its own button keeps the scene's look",
     {None, Perfect, None},
     {Open, {false, true, true, true}, Open}},
    {"level 3 done shows its badges and opens nothing more",
     {None, None, {true, true, false, true}},
     {Open, Locked, {false, true, false, true}}},
    {"whole chapter", {Perfect, Done, Perfect}, {{true, true, true, true}, Open, {true, true, true, true}}},
};

// Writes all twelve flags of the chapter, false ones included, so nothing from an earlier call
// remains in it. The store is shared, so the change also reaches a menu that is already open.
void ApplyResults(const ChapterStore& chapter, const LevelResult (&results)[3]) {
    for (int n = 0; n < 3; ++n) {
        *chapter.complete[n] = results[n].complete;
        *chapter.allHearts[n] = results[n].allHearts;
        *chapter.blackHeart[n] = results[n].blackHeart;
        *chapter.timeTrial[n] = results[n].timeTrial;
    }
}

void ExpectLooks(const ChapterLooks& looks, const LevelLook (&expected)[3]) {
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n + 1);
        const LevelLooks& level = looks.levels[n];
        EXPECT_EQ(level.unlocked->IsActiveSelf(), expected[n].playable);
        // The locked look and the playable button must be opposites, so a level showing both or
        // neither fails.
        EXPECT_EQ(level.locked->IsActiveSelf(), !expected[n].playable);
        EXPECT_EQ(level.allHearts->IsActiveSelf(), expected[n].allHearts);
        EXPECT_EQ(level.blackHeart->IsActiveSelf(), expected[n].blackHeart);
        EXPECT_EQ(level.timeTrial->IsActiveSelf(), expected[n].timeTrial);
    }
}

class LevelSelect : public MenuTest {};

TEST_F(LevelSelect, EachChapterOperationDressesItsOwnChapterFromItsOwnFlags) {
    for (const ChapterStore& chapter : Chapters) {
        for (const DressCase& c : DressCases) {
            SCOPED_TRACE(testing::Message() << chapter.name << ": " << c.name);
            ResetRunState();
            MenuScene menu;
            menu.Open();
            ApplyResults(chapter, c.results);
            const std::vector<bool> before = menu.Looks();

            // The other chapters' operations read other flags and leave this chapter alone.
            for (const ChapterStore& other : Chapters) {
                if (other.index != chapter.index)
                    menu.menu->Chapter(other.chapter);
            }
            EXPECT_EQ(menu.Looks(), before);

            menu.menu->Chapter(chapter.chapter);
            ExpectLooks(menu.chapters[chapter.index], c.looks);
            for (const ChapterStore& other : Chapters) {
                if (other.index == chapter.index)
                    continue;
                SCOPED_TRACE(testing::Message() << "untouched " << other.name);
                ExpectLooks(menu.chapters[other.index], {Open, Locked, Locked});
            }

            const std::vector<bool> once = menu.Looks();
            menu.menu->Chapter(chapter.chapter);
            EXPECT_EQ(menu.Looks(), once) << "a second call switched something more";
        }
    }
}

TEST_F(LevelSelect, OperationsOnlyOpenAndNeverCloseWhatTheSceneShows) {
    // A scene that already shows level 3 playable and a badge keeps them with no flags set.
    MenuScene menu;
    menu.chapters[0].levels[2].unlocked->SetActive(true);
    menu.chapters[0].levels[2].locked->SetActive(false);
    menu.chapters[0].levels[1].blackHeart->SetActive(true);
    menu.chapter2Unlocked->SetActive(true);
    menu.Open();
    const std::vector<bool> before = menu.Looks();
    menu.menu->UnlockChapter();
    menu.menu->Chapter(1);
    menu.menu->Chapter(2);
    menu.menu->Chapter(3);
    EXPECT_EQ(menu.Looks(), before);
}

TEST_F(LevelSelect, UnlockChapterOpensAChapterOnTheLastLevelOfTheOneBeforeOnceThatOneIsOpen) {
    struct Case {
        const char* name;
        bool chapter1Level3, chapter2Level3, everythingElse;
        bool chapter2Open, chapter3Open;
    };
    const Case cases[] = {
        {"first start", false, false, false, false, false},
        {"chapter 1 finished", true, false, false, true, false},
        {"every other flag set but chapter 1's level 3", false, false, true, false, false},
        // An edited save: chapter 2's last level complete while chapter 2 itself is shut.
        {"chapter 2 finished without chapter 1 opens nothing", false, true, false, false, false},
        {"both finished", true, true, true, true, true},
        {"chapters 1 and 2 finished, nothing else", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        MenuScene menu;
        menu.Open();
        if (c.everythingElse) {
            for (const ChapterStore& chapter : Chapters) {
                ApplyResults(chapter, {Perfect, Perfect, Perfect});
            }
        }
        GData::Level(2).complete = c.chapter1Level3;
        GData::Level(5).complete = c.chapter2Level3;
        const std::vector<bool> before = menu.Looks();

        menu.menu->UnlockChapter();
        EXPECT_EQ(menu.chapter2Unlocked->IsActiveSelf(), c.chapter2Open);
        EXPECT_EQ(menu.chapter2Locked->IsActiveSelf(), !c.chapter2Open);
        EXPECT_EQ(menu.chapter3Unlocked->IsActiveSelf(), c.chapter3Open);
        EXPECT_EQ(menu.chapter3Locked->IsActiveSelf(), !c.chapter3Open);
        if (!c.chapter2Open && !c.chapter3Open) {
            EXPECT_EQ(menu.Looks(), before);
        }

        const std::vector<bool> once = menu.Looks();
        menu.menu->UnlockChapter();
        EXPECT_EQ(menu.Looks(), once);
    }
}

TEST_F(LevelSelect, Chapter3WithChapter2CompleteAndChapter3UntouchedChangesNothing) {
    MenuScene menu;
    menu.Open();
    ApplyResults(Chapters[1], {Perfect, Perfect, Perfect});
    const std::vector<bool> before = menu.Looks();
    menu.menu->Chapter(3);
    EXPECT_EQ(menu.Looks(), before);
}

TEST_F(LevelSelect, SecretLevelShowsWithTheThreeBlackHeartsAndItsBadgesWithEveryLevelsResult) {
    struct Case {
        const char* name;
        LevelResult results[3];
        bool marker, fullClear, timeTrial;
    };
    const Case cases[] = {
        {"two black hearts", {Perfect, Perfect, {true, true, false, true}}, false, false, false},
        {"three black hearts, no other result",
         {{false, false, true, false}, {false, false, true, false}, {false, false, true, false}},
         true,
         false,
         false},
        {"three black hearts, all hearts everywhere",
         {{true, true, true, false}, {true, true, true, false}, {true, true, true, false}},
         true,
         true,
         false},
        {"three black hearts, time trial everywhere",
         {{true, false, true, true}, {true, false, true, true}, {true, false, true, true}},
         true,
         false,
         true},
        {"all hearts on an unfinished level do not count",
         {{true, true, true, true}, {false, true, true, true}, {true, true, true, true}},
         true,
         false,
         false},
        {"everything", {Perfect, Perfect, Perfect}, true, true, true},
    };
    for (const ChapterStore& chapter : Chapters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << chapter.name << ": " << c.name);
            ResetRunState();
            MenuScene menu;
            menu.Open();
            ApplyResults(chapter, c.results);
            menu.menu->Chapter(chapter.chapter);
            const ChapterLooks& looks = menu.chapters[chapter.index];
            EXPECT_EQ(looks.secret->IsActiveSelf(), c.marker);
            EXPECT_EQ(looks.secretFullClear->IsActiveSelf(), c.fullClear);
            EXPECT_EQ(looks.secretTimeTrial->IsActiveSelf(), c.timeTrial);
        }
    }
}

TEST_F(LevelSelect, ALevelWhoseSceneIsNotListedStaysLockedWhateverTheFlags) {
    struct Case {
        const char* name;
        std::vector<int> listed;
        bool playable[3][3];  // by chapter, then level
    };
    const Case cases[] = {
        {"only the menu and level 1",
         {0, 1},
         {{true, false, false}, {false, false, false}, {false, false, false}}},
        {"chapter 1 built", {0, 1, 2, 3}, {{true, true, true}, {false, false, false}, {false, false, false}}},
        {"a gap: level 2 missing",
         {0, 1, 3, 4, 6},
         {{true, false, true}, {true, false, true}, {false, false, false}}},
        {"nothing listed", {}, {{false, false, false}, {false, false, false}, {false, false, false}}},
        {"everything",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {{true, true, true}, {true, true, true}, {true, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        for (const ChapterStore& chapter : Chapters)
            ApplyResults(chapter, {Perfect, Perfect, Perfect});
        MenuScene menu(c.listed);
        menu.Open();
        menu.menu->UnlockChapter();
        menu.menu->Chapter(1);
        menu.menu->Chapter(2);
        menu.menu->Chapter(3);
        for (int chapter = 0; chapter < 3; ++chapter) {
            for (int n = 0; n < 3; ++n) {
                SCOPED_TRACE(testing::Message() << "chapter " << chapter + 1 << " level " << n + 1);
                const LevelLooks& level = menu.chapters[chapter].levels[n];
                EXPECT_EQ(level.unlocked->IsActiveSelf(), c.playable[chapter][n]);
                EXPECT_EQ(level.locked->IsActiveSelf(), !c.playable[chapter][n]);
                EXPECT_TRUE(level.allHearts->IsActiveSelf()) << "results still show";
            }
        }
    }
}

class MenuStart : public MenuTest {};

TEST_F(MenuStart, FirstStartShowsNoHeartsAndChangesNothingAndWritesNothing) {
    MenuScene menu;
    const std::vector<bool> before = menu.Looks();
    menu.Open();
    EXPECT_EQ(menu.hearts->Text(), "0");
    EXPECT_EQ(menu.Looks(), before);
    menu.menu->UnlockChapter();
    menu.menu->Chapter(1);
    menu.menu->Chapter(2);
    menu.menu->Chapter(3);
    menu.menu->OnCanvasChanged();
    EXPECT_EQ(menu.Looks(), before);
    EXPECT_FALSE(SaveFileExists());
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 0u) << "a missing save file is no error";
    const std::vector<LogEntry> log = Log::Recent();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) {
                                return e.level == LogLevel::Info &&
                                       e.message.starts_with("Save file not found in /");
                            }),
              2)
        << "one line per load";
}

TEST_F(MenuStart, FirstFrameReloadsTheSaveFileAndShowsItsHeartsAndShop) {
    GData::totalCorazones = 1234;
    GData::shieldCount = 2;
    GData::permaMagnet = true;
    GData::canUseMagnet = true;
    GData::PermanBoost = true;
    GData::Level(0).complete = true;
    ASSERT_TRUE(Save::SaveAll().IsOk());
    ResetRunState();

    MenuScene menu;
    menu.scene.Start();
    // Changed in memory after the menu's GData loaded: the first frame loads the file again.
    GData::totalCorazones = 7;
    menu.Open();
    EXPECT_EQ(menu.hearts->Text(), "1234");
    EXPECT_EQ(GData::totalCorazones, 1234);
    EXPECT_TRUE(GData::Level(0).complete);
    EXPECT_TRUE(menu.menu->shopshield.botonActivo2->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopshield.botonInactivo->IsActiveSelf());
    EXPECT_TRUE(menu.menu->shopMagnet.botonActivo->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopMagnet.priceBut->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopBoost.botonActivo->IsActiveSelf());
    EXPECT_TRUE(menu.menu->shopBoost.botonInactivo->IsActiveSelf());
    EXPECT_FALSE(menu.menu->shopBoost.priceBut->IsActiveSelf());
    // Dressing still waits for the controls.
    EXPECT_FALSE(menu.chapters[0].levels[1].unlocked->IsActiveSelf());
    menu.menu->Chapter(1);
    EXPECT_TRUE(menu.chapters[0].levels[1].unlocked->IsActiveSelf());
}

TEST_F(MenuStart, AMenuWithoutGDataStillShowsTheStoreAndReportsTheMissingBehaviour) {
    TestScene scene(EngineSettings{}, 0);
    SceneObject& gm = scene.Add("GM");
    MainMenuLoadState& menu = gm.Attach<MainMenuLoadState>();
    TextLabel& hearts = scene.Add("Hearts").Attach<TextLabel>();
    menu.hearts = &hearts;
    GData::totalCorazones = 45;
    scene.Frames(1);
    EXPECT_EQ(hearts.Text(), "45");
    EXPECT_GE(Log::CountOf(LogLevel::Error), 1u);
    GData::totalCorazones = 100;
    menu.BuyShield();  // an incomplete scene: the purchase happens, nothing can be saved, no crash
    menu.Chapter(1);
    EXPECT_EQ(GData::shieldCount, 1);
    EXPECT_FALSE(SaveFileExists());
}

}  // namespace
