/*
 * Checks that a DesktopOnly object, here a quit button with a caption, stays active on a platform
 * where the program can quit.
 */
#include <gtest/gtest.h>

#include "menu/DesktopOnly.h"
#include "platform/core/App.h"
#include "support/TestScene.h"

namespace {

TEST(DesktopOnly, KeepsItsObjectWhereTheProgramCanQuit) {
    ASSERT_TRUE(App::CanQuit()) << "the tests run on the desktop";
    TestScene scene;
    SceneObject& quit = scene.Add("QuitButton");
    scene.Add("Caption", &quit);
    quit.Attach<DesktopOnly>();
    scene.Frames(2);
    EXPECT_TRUE(quit.IsActive());
}

}  // namespace
