#include <gtest/gtest.h>

#include "platform/ui/TextLabel.h"
#include "progress/SaveFolder.h"
#include "progress/SaveNoticePanel.h"
#include "progress/SaveNotices.h"
#include "support/TestScene.h"

namespace {

class NoticePanel : public SaveFolder {};

// Members initialise in declaration order, so the scene must stay first: the references below it
// are to objects it creates.
struct PanelScene {
    TestScene scene;
    SceneObject& card = scene.Add("Card");
    TextLabel& label = card.Attach<TextLabel>();
    SaveNoticePanel& panel = scene.Add("Notice").Attach<SaveNoticePanel>();

    PanelScene() {
        card.SetActive(false);
        panel.panel = &card;
        panel.message = &label;
    }
};

}  // namespace

TEST_F(NoticePanel, ShowsWhatTheLoadFoundOnceUntilDismissed) {
    WriteSaveFile({'j', 'u', 'n', 'k'});
    EXPECT_FALSE(Save::LoadData().has_value());
    PanelScene menu;
    menu.scene.Frames(2);
    ASSERT_TRUE(menu.card.IsActiveSelf());
    EXPECT_NE(menu.label.Text().find("could not be read"), std::string::npos) << menu.label.Text();
    EXPECT_EQ(EventLog::Count("notice"), 1);

    menu.panel.Dismiss();
    EXPECT_FALSE(Save::LoadData().has_value());  // the next scene loads the same file again
    menu.scene.Frames(2);
    EXPECT_FALSE(menu.card.IsActiveSelf());

    // A second scene with a fresh panel shows that what was already told is remembered outside the
    // panel.
    PanelScene next;
    next.scene.Frames(2);
    EXPECT_FALSE(next.card.IsActiveSelf()) << "told once, not in every menu";
}

TEST_F(NoticePanel, ANoticeArrivingWhileOneIsUpIsAddedToIt) {
    PanelScene menu;
    SaveNotices::Post("first");
    menu.scene.Frames(1);
    SaveNotices::Post("second");
    menu.scene.Frames(1);
    EXPECT_EQ(menu.label.Text(), "first\n\nsecond");
    EXPECT_EQ(EventLog::Count("notice"), 2);
}

// In a level the card waits for a screen that stops play (the pause, the death and results
// screens), keeps what was not dismissed for the next one, and shows under the engine's pause.
TEST_F(NoticePanel, InALevelANoticeWaitsForAScreenThatStopsPlay) {
    PanelScene level;
    SceneObject& pause = level.scene.Add("PauseScreen");
    SceneObject& lost = level.scene.Add("LevelLostScreen");
    pause.SetActive(false);
    lost.SetActive(false);
    level.panel.shownOver = {&pause, &lost};
    SaveNotices::Post("Your progress could not be saved");
    level.scene.Frames(3);
    EXPECT_FALSE(level.card.IsActiveSelf()) << "nothing covers play";
    EXPECT_TRUE(SaveNotices::Pending());
    EXPECT_EQ(EventLog::Count("notice"), 0);

    pause.SetActive(true);
    level.scene.GetEngine().Pause();
    level.scene.Frames(1);
    ASSERT_TRUE(level.card.IsActiveSelf()) << "the pause screen shows it while the game stands still";
    EXPECT_EQ(level.label.Text(), "Your progress could not be saved");
    EXPECT_EQ(EventLog::Count("notice"), 1);

    pause.SetActive(false);
    level.scene.GetEngine().Resume();
    level.scene.Frames(1);
    EXPECT_FALSE(level.card.IsActiveSelf()) << "play goes on without it";
    lost.SetActive(true);
    level.scene.Frames(1);
    EXPECT_TRUE(level.card.IsActiveSelf()) << "not dismissed, so the death screen shows it again";
    EXPECT_EQ(EventLog::Count("notice"), 1) << "told once";

    level.panel.Dismiss();
    lost.SetActive(false);
    level.scene.Frames(1);
    lost.SetActive(true);
    level.scene.Frames(1);
    EXPECT_FALSE(level.card.IsActiveSelf()) << "dismissed";
}
