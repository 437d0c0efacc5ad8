#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "support/TestScene.h"

namespace {
// A canvas with one picture of the same name, so the layout's order reads as names.
SceneObject& AddCanvas(TestScene& scene, const std::string& name, int sortOrder,
                       SceneObject* parent = nullptr) {
    SceneObject& object = scene.Add(name, parent);
    object.Attach<Canvas>().sortOrder = sortOrder;
    object.Attach<Image>();
    return object;
}

std::vector<std::string> LaidOut(TestScene& scene) {
    std::vector<UiElement> elements;
    UiLayout::Build(scene.GetScene(), 1280, 720, elements);
    std::vector<std::string> names;
    for (const UiElement& e : elements)
        names.push_back(e.object->Name());
    return names;
}
}  // namespace

TEST(UiLayout, CanvasesDrawInSortOrderThenCreationOrderAndNestedOnesWithTheirRoot) {
    TestScene scene;
    AddCanvas(scene, "Top", 2);
    AddCanvas(scene, "First Base", 0);
    SceneObject& middle = AddCanvas(scene, "Middle", 1);
    // Its sort order is lower than any other here, yet it comes right after Middle: a nested
    // canvas doesn't compete with the root canvases.
    AddCanvas(scene, "Inside Middle", -5, &middle);
    AddCanvas(scene, "Second Base", 0);
    AddCanvas(scene, "Below", -3);
    scene.Frames(1);
    EXPECT_EQ(LaidOut(scene), (std::vector<std::string>{"Below", "First Base", "Second Base", "Middle",
                                                        "Inside Middle", "Top"}));

    // Hiding a root canvas takes the nested one out too, though that one was never switched off
    // itself.
    middle.SetActive(false);
    EXPECT_EQ(LaidOut(scene), (std::vector<std::string>{"Below", "First Base", "Second Base", "Top"}));
}

// A phone's status bar, notch and home bar: the interface lays out inside them, and only a
// backdrop that covers the insets is drawn out to the display's edges, its contents still inside.
TEST(UiLayout, LaysOutInsideTheSafeAreaAndLetsBackdropsCoverTheInsets) {
    TestScene scene;
    SceneObject& canvasObject = scene.Add("Canvas");
    Canvas& canvas = canvasObject.Attach<Canvas>();
    canvas.referenceWidth = 400;
    canvas.referenceHeight = 800;
    canvas.match = 0;
    SceneObject& corner = scene.Add("Corner", &canvasObject);
    RectTransform& cornerRect = corner.Attach<RectTransform>();
    cornerRect.anchorMin = cornerRect.anchorMax = cornerRect.pivot = {1.0f, 0.0f};
    cornerRect.size = {40.0f, 40.0f};
    corner.Attach<Image>();
    SceneObject& dim = scene.Add("Dim", &canvasObject);
    RectTransform& dimRect = dim.Attach<RectTransform>();
    dimRect.anchorMin = {0.0f, 0.0f};
    dimRect.anchorMax = {1.0f, 1.0f};
    dimRect.size = {0.0f, 0.0f};
    dimRect.coversInsets = true;
    dim.Attach<Image>();
    SceneObject& panel = scene.Add("Panel", &dim);
    RectTransform& panelRect = panel.Attach<RectTransform>();
    panelRect.anchorMin = {0.0f, 0.0f};
    panelRect.anchorMax = {1.0f, 0.0f};
    panelRect.pivot = {0.0f, 0.0f};
    panelRect.size = {0.0f, 20.0f};
    panel.Attach<Image>();
    scene.Frames(1);

    struct Case {
        SafeInsets insets;
        ScreenRect corner, dim, panel;
    };
    // 400 x 800 display; a safe area of 360 across holds the 400-wide reference at 0.9.
    const Case cases[] = {
        {{}, {{360, 0}, {400, 40}}, {{0, 0}, {400, 800}}, {{0, 0}, {400, 20}}},
        {{47, 20, 34, 20}, {{344, 47}, {380, 83}}, {{0, 0}, {400, 800}}, {{20, 47}, {380, 65}}},
        {{-5, std::numeric_limits<float>::infinity(), 0, 0},
         {{360, 0}, {400, 40}},
         {{0, 0}, {400, 800}},
         {{0, 0}, {400, 20}}},
        {{500, 0, 500, 0}, {{360, 0}, {400, 40}}, {{0, 0}, {400, 800}}, {{0, 0}, {400, 20}}},
    };
    std::vector<UiElement> elements;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "insets " << c.insets.top << " " << c.insets.right << " "
                                        << c.insets.bottom << " " << c.insets.left);
        InputState input;
        input.SetSafeInsets(c.insets);
        UiLayout::Build(scene.GetScene(), 400, 800, elements, input.Insets());
        ASSERT_EQ(elements.size(), 3u);
        const ScreenRect* expected[] = {&c.corner, &c.dim, &c.panel};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(elements[i].object->Name());
            EXPECT_NEAR(elements[i].rect.min.x, expected[i]->min.x, 0.01f);
            EXPECT_NEAR(elements[i].rect.min.y, expected[i]->min.y, 0.01f);
            EXPECT_NEAR(elements[i].rect.max.x, expected[i]->max.x, 0.01f);
            EXPECT_NEAR(elements[i].rect.max.y, expected[i]->max.y, 0.01f);
        }
    }
}
