/*
 * Checks that MenuScreens keeps one of its child objects active at a time, picked by name. Each
 * test builds a Screens fixture that starts on the title, calls Show and reads the children's own
 * active flags.
 */
#include <gtest/gtest.h>

#include "menu/MenuScreens.h"
#include "platform/core/Log.h"
#include "support/TestScene.h"

namespace {

struct Screens {
    Screens() {
        SceneObject& root = scene.Add("Screens");
        screens = &root.Attach<MenuScreens>();
        title = &scene.Add("TitleScreen", &root);
        shop = &scene.Add("ShopScreen", &root);
        loading = &scene.Add("LoadingPanel", &root);
        shop->SetActive(false);
        loading->SetActive(false);
        // The component was attached before its children existed, so a frame runs once all three
        // are in place and before any call to Show.
        scene.Frames(1);
    }
    TestScene scene;
    MenuScreens* screens = nullptr;
    SceneObject* title = nullptr;
    SceneObject* shop = nullptr;
    SceneObject* loading = nullptr;
};

TEST(MenuScreens, ShowsTheNamedScreenAndHidesEveryOther) {
    Screens s;
    s.screens->Show("ShopScreen");
    EXPECT_FALSE(s.title->IsActiveSelf());
    EXPECT_TRUE(s.shop->IsActiveSelf());
    EXPECT_FALSE(s.loading->IsActiveSelf());
    s.screens->Show("ShopScreen");
    EXPECT_TRUE(s.shop->IsActiveSelf());
    s.screens->Show("TitleScreen");
    EXPECT_TRUE(s.title->IsActiveSelf());
    EXPECT_FALSE(s.shop->IsActiveSelf());
}

TEST(MenuScreens, AnUnknownScreenIsReportedAndTheCurrentOneStays) {
    Screens s;
    // The name is misspelt on purpose: a failed lookup must log one error and must not hide the
    // title first.
    s.screens->Show("ShopScren");
    EXPECT_TRUE(s.title->IsActiveSelf());
    EXPECT_FALSE(s.shop->IsActiveSelf());
    EXPECT_EQ(Log::CountOf(LogLevel::Error), 1u);
}

}  // namespace
