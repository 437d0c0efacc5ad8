/*
 * Checks which button a touch reaches, using simulated touches on a small screen built for each
 * test. Screen places buttons on one canvas, and each button's callback appends its label to a
 * shared list, so the tests can read both what was pressed and in which order. Touches only take
 * effect when a frame runs, which is why Tap steps the scene after both the touch and the release.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/TestScene.h"

namespace {
// A 1280×720 display (the canvas's reference size, so reference pixels are display pixels).
struct Screen {
    TestScene scene;
    SceneObject* canvas = nullptr;
    std::vector<std::string> pressed;

    Screen() {
        scene.GetEngine().Input().SetDisplaySize(1280, 720);
        canvas = &scene.Add("Canvas");
        canvas->Attach<Canvas>();
    }
    // A button whose rect spans [x0,x1]×[y0,y1] from the top-left.
    SceneObject& AddButton(const char* name, glm::vec2 min, glm::vec2 max, SceneObject* parent = nullptr) {
        SceneObject& object = scene.Add(name, parent != nullptr ? parent : canvas);
        Place(object, min, max);
        object.Attach<Image>();
        Button& button = object.Attach<Button>();
        std::string label = name;
        // The callback owns a copy of the label but points back at this Screen, so a Screen must
        // not be copied or moved once it has buttons.
        button.onPress.push_back({[this, label] { pressed.push_back(label); }, label});
        return object;
    }
    static void Place(SceneObject& object, glm::vec2 min, glm::vec2 max) {
        RectTransform& rect = object.Attach<RectTransform>();
        // With anchors and pivot at zero, position is the top-left corner measured from the
        // parent's top-left. For a child of another button, the coordinates are therefore relative
        // to that button.
        rect.anchorMin = rect.anchorMax = glm::vec2(0.0f);
        rect.pivot = glm::vec2(0.0f);
        rect.position = min;
        rect.size = max - min;
    }
    void Tap(glm::vec2 at, int id = 1) {
        scene.GetEngine().Input().TouchDown(id, at);
        scene.Frames(1);
        // The release ends the touch, so a later Tap with the same id counts as a new one.
        scene.GetEngine().Input().TouchUp(id, at);
        scene.Frames(1);
    }
};
}  // namespace

TEST(UiSystem, TouchInsideAButtonPressesItAndOutsideDoesNot) {
    struct Case {
        const char* name;
        glm::vec2 at;
        bool pressed;
    };
    // Corners belong to the button, while points 1.5 pixels past an edge are outside.
    const Case cases[] = {
        {"centre", {150.0f, 125.0f}, true},
        {"top-left corner", {100.0f, 100.0f}, true},
        {"bottom-right corner", {200.0f, 150.0f}, true},
        {"just right of it", {201.5f, 125.0f}, false},
        {"just below it", {150.0f, 151.5f}, false},
        {"far away", {900.0f, 600.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each row keeps the presses of earlier rows out of the count.
        Screen screen;
        screen.AddButton("Retry", {100.0f, 100.0f}, {200.0f, 150.0f});
        screen.Tap(c.at);
        EXPECT_EQ(screen.pressed.size(), c.pressed ? 1u : 0u);
    }
}

TEST(UiSystem, AnchorsFollowTheDisplaySize) {
    Screen screen;
    screen.scene.GetEngine().Input().SetDisplaySize(640, 360);
    SceneObject& next = screen.scene.Add("Next", screen.canvas);
    RectTransform& rect = next.Attach<RectTransform>();
    rect.anchorMin = rect.anchorMax = glm::vec2(1.0f, 1.0f);  // bottom-right corner
    rect.pivot = glm::vec2(1.0f, 1.0f);
    rect.position = glm::vec2(-20.0f, -20.0f);
    rect.size = glm::vec2(200.0f, 80.0f);
    // This button has no picture, so its rect alone is enough to take a touch.
    Button& button = next.Attach<Button>();
    int presses = 0;
    button.onPress.push_back({[&presses] { ++presses; }, "count"});
    // Half the reference size: the 200×80 button is 100×40 display pixels, 10 from the corner.
    screen.Tap({625.0f, 345.0f});
    EXPECT_EQ(presses, 1);
    // The button spans 530 to 630 across and 310 to 350 down, so this tap lands 10 pixels to its
    // left. The earlier tap at 625, 345 would miss if the size and offset weren't halved, as the
    // button would then end at 620, 340.
    screen.Tap({520.0f, 345.0f});
    EXPECT_EQ(presses, 1);
}

TEST(UiSystem, TopmostTakesTheTouchAndChildrenPassItToTheirButton) {
    Screen screen;
    screen.AddButton("Under", {0.0f, 0.0f}, {400.0f, 400.0f});
    SceneObject& over = screen.AddButton("Over", {100.0f, 100.0f}, {300.0f, 300.0f});
    SceneObject& caption = screen.scene.Add("Caption", &over);
    // Relative to Over, this covers the whole button, 100 to 300 on the display.
    Screen::Place(caption, {0.0f, 0.0f}, {200.0f, 200.0f});
    caption.Attach<TextLabel>().SetText("Next");
    caption.Attach<Image>();  // the caption's picture sits on top of the button

    // This point lies in Under, Over and the caption, but only Over may be pressed: the caption
    // hands the touch up to its parent, and nothing reaches Under.
    screen.Tap({150.0f, 150.0f});
    screen.Tap({50.0f, 50.0f});
    EXPECT_EQ(screen.pressed, (std::vector<std::string>{"Over", "Under"}));
}

TEST(UiSystem, HiddenOrBlockedButtonsAreNotPressed) {
    Screen screen;
    SceneObject& hidden = screen.AddButton("Hidden", {0.0f, 0.0f}, {100.0f, 100.0f});
    hidden.SetActive(false);
    screen.AddButton("Blocked", {200.0f, 0.0f}, {300.0f, 100.0f});
    SceneObject& overlay = screen.scene.Add("Fade", screen.canvas);
    Screen::Place(overlay, {150.0f, 0.0f}, {400.0f, 200.0f});
    // The picture has no button of its own, yet it lies above Blocked and keeps the touch from
    // getting through.
    overlay.Attach<Image>().color = glm::vec4(0, 0, 0, 1);
    SceneObject& disabled = screen.AddButton("Disabled", {500.0f, 0.0f}, {600.0f, 100.0f});
    disabled.GetComponent<Button>()->interactable = false;

    screen.Tap({50.0f, 50.0f});
    screen.Tap({250.0f, 50.0f});
    screen.Tap({550.0f, 50.0f});
    EXPECT_TRUE(screen.pressed.empty());

    overlay.SetActive(false);
    // The same tap now works, which shows that the overlay alone was stopping it.
    screen.Tap({250.0f, 50.0f});
    EXPECT_EQ(screen.pressed, (std::vector<std::string>{"Blocked"}));
}

TEST(UiSystem, EachNewTouchPressesOnceAndHeldTouchesDoNotRepeat) {
    Screen screen;
    screen.AddButton("Left", {0.0f, 0.0f}, {100.0f, 100.0f});
    screen.AddButton("Right", {200.0f, 0.0f}, {300.0f, 100.0f});
    InputState& input = screen.scene.GetEngine().Input();
    input.TouchDown(1, {50.0f, 50.0f});
    input.TouchDown(2, {250.0f, 50.0f});
    // Both fingers stay down for three frames, yet each button is pressed just once.
    screen.scene.Frames(3);
    EXPECT_EQ(screen.pressed, (std::vector<std::string>{"Left", "Right"}));
}
