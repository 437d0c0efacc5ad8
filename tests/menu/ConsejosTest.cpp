/*
 * Tests the loading panel's tips: a tip is drawn when the panel is shown, and drawn afresh at each
 * later showing. TipsPanel builds a panel that is hidden before its first frame, and Show and Hide
 * each let one frame pass so the change takes effect. Draws come from the shared random generator,
 * so tests that depend on the sequence seed it before building the panel.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "menu/Consejos.h"
#include "platform/core/Random.h"
#include "platform/ui/TextLabel.h"
#include "support/TestScene.h"

namespace {

// A loading panel hidden at load, with the tips behaviour on it and the label inside.
struct TipsPanel {
    explicit TipsPanel(std::vector<std::string> tips) {
        panel = &scene.Add("LoadingPanel");
        label = &scene.Add("Tip", panel).Attach<TextLabel>();
        label->SetText("scene text");
        Consejos& consejos = panel->Attach<Consejos>();
        consejos.consejos = std::move(tips);
        consejos.consejoText = label;
        // Hidden before the first frame runs, so the label must still hold its scene text until
        // Show is called.
        panel->SetActive(false);
        scene.Frames(1);
    }
    void Show() {
        panel->SetActive(true);
        scene.Frames(1);
    }
    void Hide() {
        panel->SetActive(false);
        scene.Frames(1);
    }

    TestScene scene;
    SceneObject* panel = nullptr;
    TextLabel* label = nullptr;
};

TEST(Consejos, ATipShowsOnlyOnceThePanelIsShown) {
    Random::Seed(7);
    TipsPanel tips({"Touch the right half\nto steer right"});
    EXPECT_EQ(tips.label->Text(), "scene text");
    tips.Show();
    EXPECT_EQ(tips.label->Text(), "Touch the right half\nto steer right");
}

TEST(Consejos, ASingleTipIsAlwaysTheOneShown) {
    Random::Seed(1);
    TipsPanel tips({"Only tip"});
    for (int i = 0; i < 20; ++i) {
        tips.Show();
        EXPECT_EQ(tips.label->Text(), "Only tip");
        tips.Hide();
    }
}

TEST(Consejos, EveryShowDrawsAgainFromTheList) {
    const std::vector<std::string> list = {"first", "second", "third"};
    Random::Seed(2024);
    TipsPanel tips(list);
    std::set<std::string> shown;
    std::vector<std::string> sequence;
    for (int i = 0; i < 30; ++i) {
        tips.Show();
        shown.insert(tips.label->Text());
        sequence.push_back(tips.label->Text());
        tips.Hide();
    }
    // Comparing whole sets requires each tip to have appeared and nothing else. The fixed seed
    // makes the thirty draws the same on every run.
    EXPECT_EQ(shown, (std::set<std::string>(list.begin(), list.end())));

    // The same seed gives the same tips.
    Random::Seed(2024);
    // Built after reseeding, just like the first panel, so both go through the same steps from the
    // same generator state.
    TipsPanel again(list);
    for (int i = 0; i < 30; ++i) {
        again.Show();
        EXPECT_EQ(again.label->Text(), sequence[static_cast<std::size_t>(i)]) << "show " << i;
        again.Hide();
    }
}

TEST(Consejos, AnEmptyListShowsNoTip) {
    TipsPanel tips({});
    tips.Show();
    EXPECT_EQ(tips.label->Text(), "");
}

}  // namespace
