/*
 * Pushes synthetic events through the shared SDL session and checks what reaches the input state.
 * The tests push events, call Frame to pump them and begin an input frame, and then read touches,
 * buttons, keys or the background flag. The session outlives each test while the InputState is new
 * in each, so SetUp first drains what earlier tests left in the queue.
 */
#include <gtest/gtest.h>

#include "OffscreenGl.h"
#include "platform/backend/sdl/SdlSession.h"
#include "platform/input/Input.h"

namespace {
class SdlSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // context.
        if (!gl.IsReady())
            GTEST_FAIL() << "no offscreen GL context: " << gl.Failure();
        ASSERT_TRUE(gl.Session().PumpEvents(input));  // nothing left over from other tests
        input.BeginFrame();
    }
    // The events of one frame, as the frame's input stage sees them.
    bool Frame() {
        // Pumping comes first so that BeginFrame takes in the events just gathered; the other way
        // round they would show a frame late. The result is kept because the input frame must
        // begin even when the window closes.
        const bool open = gl.Session().PumpEvents(input);
        input.BeginFrame();
        return open;
    }
    // Positions here are in pixels, unlike those of Finger.
    static SyntheticEvent Mouse(SyntheticEvent::Kind kind, glm::vec2 at,
                                MouseButton button = MouseButton::Left) {
        SyntheticEvent e;
        e.kind = kind;
        e.position = at;
        e.button = button;
        return e;
    }
    // Positions here are fractions of the display, from 0 to 1, which the session turns into
    // pixels.
    static SyntheticEvent Finger(SyntheticEvent::Kind kind, long long id, glm::vec2 fraction) {
        SyntheticEvent e;
        e.kind = kind;
        e.finger = id;
        e.position = fraction;
        return e;
    }
    OffscreenGl& gl = OffscreenGl::Shared();
    InputState input;
};
using Kind = SyntheticEvent::Kind;
}  // namespace

TEST_F(SdlSessionTest, AMouseClickIsATouchAndAHeldButton) {
    SdlSession::Push(Mouse(Kind::MouseDown, {100.0f, 50.0f}));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.Touches()[0].position, glm::vec2(100.0f, 50.0f));
    EXPECT_TRUE(input.MouseHeld(MouseButton::Left));

    SdlSession::Push(Mouse(Kind::MouseMove, {120.0f, 60.0f}));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[0].position, glm::vec2(120.0f, 60.0f));

    SdlSession::Push(Mouse(Kind::MouseUp, {120.0f, 60.0f}));
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(input.MouseHeld(MouseButton::Left));
    // The frame of the release may still report the touch as ended, so the list is checked for
    // emptiness only one frame later.
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.Touches().empty()) << "the touch ended with the button";

    SdlSession::Push(Mouse(Kind::MouseDown, {10.0f, 10.0f}, MouseButton::Right));
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.MouseHeld(MouseButton::Right));
    EXPECT_TRUE(input.Touches().empty()) << "only the left button touches";
    SdlSession::Push(Mouse(Kind::MouseUp, {10.0f, 10.0f}, MouseButton::Right));
    ASSERT_TRUE(Frame());
}

TEST_F(SdlSessionTest, FingersAreTouchesInDisplayPixelsWithTheirOwnIds) {
    SdlSession::Push(Finger(Kind::FingerDown, 9001, {0.25f, 0.5f}));
    SdlSession::Push(Finger(Kind::FingerDown, 42, {0.75f, 0.5f}));
    ASSERT_TRUE(Frame());
    // The test sets no display size itself; the pump has passed on the window's.
    EXPECT_EQ(input.DisplayWidth(), OffscreenGl::Width);
    ASSERT_EQ(input.Touches().size(), 2u);
    // On a display of 320 by 180, the fingers lie at (80, 90) and (240, 90), listed in the order
    // they came down and not by id.
    EXPECT_EQ(input.Touches()[0].position, glm::vec2(0.25f * OffscreenGl::Width, 0.5f * OffscreenGl::Height));
    EXPECT_EQ(input.Touches()[1].position, glm::vec2(0.75f * OffscreenGl::Width, 0.5f * OffscreenGl::Height));
    EXPECT_NE(input.Touches()[0].id, input.Touches()[1].id);
    EXPECT_NE(input.Touches()[0].id, 0) << "id 0 is the mouse's";

    SdlSession::Push(Finger(Kind::FingerUp, 9001, {0.25f, 0.5f}));
    SdlSession::Push(Finger(Kind::FingerMove, 42, {0.5f, 0.25f}));
    ASSERT_TRUE(Frame());
    // As with the mouse, a second frame lets the lifted finger drop out. Finger 42 then moves up
    // to index 0, at (160, 45).
    ASSERT_TRUE(Frame());
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].position, glm::vec2(0.5f * OffscreenGl::Width, 0.25f * OffscreenGl::Height));
    SdlSession::Push(Finger(Kind::FingerUp, 42, {0.5f, 0.25f}));
    ASSERT_TRUE(Frame());
}

TEST_F(SdlSessionTest, KeysGoDownForOneFrameAndClosingTheWindowEndsTheLoop) {
    SyntheticEvent key;
    key.kind = Kind::KeyDown;
    key.key = Key::D;
    SdlSession::Push(key);
    // The struct is used again for the second key, so Push must have taken the first event's
    // values before it returned.
    key.key = Key::Escape;
    SdlSession::Push(key);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.KeyDown(Key::D));
    EXPECT_TRUE(input.KeyDown(Key::Escape));
    EXPECT_FALSE(input.KeyDown(Key::A));
    // No key-up was pushed, yet the key no longer counts as down: KeyDown reports the press and
    // not the holding.
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(input.KeyDown(Key::D));

    SyntheticEvent close;
    close.kind = Kind::Close;
    SdlSession::Push(close);
    EXPECT_FALSE(Frame());
}

TEST_F(SdlSessionTest, FocusLostMinimisedAndTheAppGoingToTheBackgroundAreEachSeenOnce) {
    // The session is shared, so this makes sure no earlier test left the flag set.
    EXPECT_FALSE(gl.Session().WentToBackground());
    for (const Kind kind : {Kind::FocusLost, Kind::Minimized, Kind::EnterBackground}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SyntheticEvent event;
        event.kind = kind;
        SdlSession::Push(event);
        // None of these events closes the window, so the loop goes on.
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(gl.Session().WentToBackground());
        // Without the clearing, a kind that failed to raise the flag would pass on the one left by
        // the kind before it.
        EXPECT_FALSE(gl.Session().WentToBackground()) << "asking clears it";
    }
    // An ordinary key press must reach the input without raising the flag.
    SyntheticEvent key;
    key.kind = Kind::KeyDown;
    key.key = Key::P;
    SdlSession::Push(key);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.KeyDown(Key::P));
    EXPECT_FALSE(gl.Session().WentToBackground());
}
