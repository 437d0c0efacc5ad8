/*
 * Checks the order in which canvases are laid out for drawing. Each canvas carries one picture
 * under its own name, so the element list from UiLayout::Build reads directly as canvas order.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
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
