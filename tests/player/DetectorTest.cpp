/*
 * Checks how Detector turns touches and the A and D keys into a latched left or right side, and
 * how a change of side alters the lateral speed of RotateAxisZ and the forward speed of MoveAhead.
 * Steering builds the rig and the detector and runs a first frame; tests then feed input, run
 * frames and read two sets of flags: the detector's own latched ones and the static ones it
 * publishes.
 */
#include <gtest/gtest.h>
#include <string>

#include "level/LevelFixture.h"
#include "platform/input/Input.h"
#include "player/Detector.h"

namespace {

using DetectorTest = LevelTest;

// The steering input beside a rig, with the display 1000 px wide (centre 500).
struct Steering {
    Steering() {
        // Set before the first frame, because the detector's screen centre of 500 comes from this
        // width.
        scene.GetEngine().Input().SetDisplaySize(1000, 600);
        SceneObject& rig = scene.Add("Player");
        move = &rig.Attach<MoveAhead>();
        move->speed = 30.0f;
        rotate = &rig.Attach<RotateAxisZ>();
        detector = &scene.Add("Input").Attach<Detector>();
        detector->reductor = 2.0f;
        scene.Frames(1);
    }

    // Applies one frame's input (tokens: "L"/"R" touch left/right half, "C" touch at the
    // centre, "A"/"D" keys) and runs that frame.
    void Frame(const std::string& input) {
        // Input goes in before the frame that reads it. Touch ids keep counting up, so each new
        // touch is a new finger.
        InputState& in = scene.GetEngine().Input();
        for (char c : input) {
            if (c == 'L')
                in.TouchDown(nextTouch++, {100.0f, 300.0f});
            if (c == 'R')
                in.TouchDown(nextTouch++, {900.0f, 300.0f});
            if (c == 'C')
                in.TouchDown(nextTouch++, {500.0f, 300.0f});
            if (c == 'A')
                in.KeyPressed(Key::A);
            if (c == 'D')
                in.KeyPressed(Key::D);
        }
        scene.Frames(1);
        for (int id = 0; id < nextTouch; ++id)
            in.TouchUp(id, {0.0f, 0.0f});
        scene.Frames(1);  // lifts every finger between frames of the table
    }

    TestScene scene;
    MoveAhead* move = nullptr;
    RotateAxisZ* rotate = nullptr;
    Detector* detector = nullptr;
    int nextTouch = 0;
};

}  // namespace

TEST_F(DetectorTest, SteeringFlagsAndSpeedChanges) {
    struct Case {
        const char* name;
        bool leftBefore, rightBefore;
        const char* input;
        bool left, right;
        float lateral;  // from 90
        float forward;  // from 30
    };
    // A change of side divides the lateral speed by -3: 90 becomes -30. A change by key also
    // divides the forward speed by the reductor: 30 / 2 = 15. With "LD" and right latched both
    // happen in one frame: the touch gives -30, the key then gives 10, and forward is halved once,
    // by the key alone.
    const Case cases[] = {
        {"touch right from none", false, false, "R", false, true, -30.0f, 30.0f},
        {"touch left from none", false, false, "L", true, false, -30.0f, 30.0f},
        {"touch right while right: nothing", false, true, "R", false, true, 90.0f, 30.0f},
        {"touch at the centre: nothing", false, false, "C", false, false, 90.0f, 30.0f},
        {"key D from left: a third back, forward halved", true, false, "D", false, true, -30.0f, 15.0f},
        {"key A from right", false, true, "A", true, false, -30.0f, 15.0f},
        {"key A while left: nothing", true, false, "A", true, false, 90.0f, 30.0f},
        {"D latched ends the key rule, A ignored", false, true, "AD", false, true, 90.0f, 30.0f},
        {"touch left and D with right latched", false, true, "LD", false, true, 10.0f, 15.0f},
        {"D wins over A from none", false, false, "AD", false, true, -30.0f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The published flags are static and would carry over from the previous case.
        ResetStatics();
        Steering s;
        // Set after the constructor's first frame, so the case's input is the first thing to meet
        // these sides.
        s.detector->izquierda = c.leftBefore;
        s.detector->derecha = c.rightBefore;
        s.rotate->speed = 90.0f;
        s.Frame(c.input);
        EXPECT_EQ(Detector::izquierdaBool, c.left);
        EXPECT_EQ(Detector::derechaBool, c.right);
        EXPECT_FLOAT_EQ(s.rotate->speed, c.lateral);
        EXPECT_FLOAT_EQ(s.move->speed, c.forward);
    }
}

TEST_F(DetectorTest, OnlyTheFirstFingerComingDownCounts) {
    Steering s;
    InputState& in = s.scene.GetEngine().Input();
    in.TouchDown(1, {100.0f, 300.0f});
    s.scene.Frames(1);
    EXPECT_TRUE(Detector::izquierdaBool);
    // A known value, so that any further change of side would show: one would turn 60 into -20.
    s.rotate->speed = 60.0f;
    s.scene.Frames(3);                  // held: nothing more
    in.TouchDown(2, {900.0f, 300.0f});  // a second finger while the first is held
    s.scene.Frames(1);
    EXPECT_TRUE(Detector::izquierdaBool);
    EXPECT_FALSE(Detector::derechaBool);
    EXPECT_FLOAT_EQ(s.rotate->speed, 60.0f);
}

TEST_F(DetectorTest, SideStaysLatchedFrameAfterFrame) {
    Steering s;
    s.Frame("R");
    // The finger is already lifted, so only the latch keeps the side through these frames.
    s.scene.Frames(30);
    EXPECT_TRUE(Detector::derechaBool);
    EXPECT_TRUE(s.detector->derecha);
}

TEST_F(DetectorTest, StopClearsPublishedFlagsAtOnceAndLatchedOnesNextFrame) {
    Steering s;
    s.Frame("R");
    Detector::StopThis();
    EXPECT_FALSE(Detector::derechaBool);
    // Stopping touches only the static flags; the detector's own one lasts until its next frame.
    EXPECT_TRUE(s.detector->derecha);
    s.Frame("L");  // no input is read while off
    EXPECT_FALSE(s.detector->derecha);
    EXPECT_FALSE(s.detector->izquierda);
    Detector::RestartThis();
    // A frame without input after the restart shows that the touch made while stopped is not made
    // up for later.
    s.scene.Frames(1);
    EXPECT_FALSE(Detector::derechaBool);
    EXPECT_FALSE(Detector::izquierdaBool);
    s.Frame("L");
    EXPECT_TRUE(Detector::izquierdaBool);
}

TEST_F(DetectorTest, InputIsOnFromTheFirstFrame) {
    // Must come before Steering is built, since its first frame is what switches the input on.
    ASSERT_FALSE(Detector::isRunning);
    Steering s;
    EXPECT_TRUE(Detector::isRunning);
    EXPECT_FLOAT_EQ(s.detector->screenCenterX, 500.0f);
}
