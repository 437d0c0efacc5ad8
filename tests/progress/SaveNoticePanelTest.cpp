/*
 * Drives the save notice panel through a small test scene, frame by frame. A failed load or a
 * direct post leaves a notice, the next frames let the panel show it on a card, and the tests read
 * the card's state, its label and the count of notice events.
 */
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
