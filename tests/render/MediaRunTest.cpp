#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/backend/sdl/MediaRun.h"
#include "platform/backend/sdl/SdlSession.h"
#include "platform/core/App.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Assets.h"
#include "support/TestScene.h"

namespace {
int quitNotices = 0;
int framesSeen = 0;

// Closes the window from inside the game, as a player clicking its close box would.
class WindowCloser final : public Behaviour {
public:
    void OnFrame() override {
        if (++framesSeen == 3) {
            SyntheticEvent close;
            close.kind = SyntheticEvent::Kind::Close;
            SdlSession::Push(close);
        }
    }
    void OnQuit() override { ++quitNotices; }
};

int RunUntilClosed() {
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    App::ClearQuitRequest();
    TestScene scene;
    scene.Add("Closer").Attach<WindowCloser>();
    MediaOptions options;
    options.width = 320;
    options.height = 180;
    const int code = RunWindowed(scene.GetEngine(), options);
    std::fprintf(stderr, "exit %d, frames %d, quit notices %d\n", code, framesSeen, quitNotices);
    return code == 0 && quitNotices == 1 ? 0 : 3;
}
}  // namespace

// In a process of its own: the window's GL context must not replace the one the picture
// tests share.
TEST(RunWindowed, ClosingTheWindowEndsTheRunAfterTheQuitNotice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunUntilClosed()), testing::ExitedWithCode(0), "exit 0, frames 3, quit notices 1");
}
