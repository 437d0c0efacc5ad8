/*
 * Loads the game's real scenes, shows their screens one by one and checks that the label texts fit
 * sideways at several display sizes. For each screen the layout is built anew per display, and its
 * labels are cut into pieces that cannot be wrapped, which are then measured with the real font.
 * No picture is drawn, but the test is skipped when there is no GL context.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "OffscreenGl.h"
#include "app/Registrations.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Assets.h"
#include "platform/render/gl/GlFont.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiLayout.h"
#include "support/TestFolder.h"

namespace {

struct Display {
    int width;
    int height;
};
// Three upright displays and one wide one, so that scaling is tried in both directions.
constexpr Display Displays[] = {{320, 568}, {390, 844}, {768, 1024}, {1280, 720}};

// The screens of a scene: the objects whose children are shown one at a time.
struct SceneScreens {
    int scene;
    const char* screensParent;
};
constexpr SceneScreens Scenes[] = {{0, "Canvas/Screens"}, {1, "UI Manager"}};

// Descendants are switched on as well, so labels that start out hidden get measured too.
void ActivateSubtree(SceneObject& object) {
    object.SetActive(true);
    for (SceneObject* child : object.Children())
        ActivateSubtree(*child);
}

// Empty lines are kept: "a\nb\n" gives "a", "b" and "". The results are views into the text, which
// must outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// A wrapped label breaks at spaces, so only a single word can be too wide for it.
std::vector<std::string_view> Unbreakable(std::string_view text, bool wrap) {
    std::vector<std::string_view> pieces;
    for (std::string_view line : Lines(text)) {
        if (!wrap) {
            pieces.push_back(line);
            continue;
        }
        // Moving to end + 1 steps over the space and, after the last word, past the end, which
        // stops the loop. For "go on" start takes the values 0, 3 and 6. Double or trailing spaces
        // give empty pieces.
        for (std::size_t start = 0; start <= line.size();) {
            const std::size_t space = line.find(' ', start);
            const std::size_t end = space == std::string_view::npos ? line.size() : space;
            pieces.push_back(line.substr(start, end - start));
            start = end + 1;
        }
    }
    return pieces;
}

// Every text of the element's label must lie inside its rectangle and inside the display.
void ExpectFits(const UiElement& e, GlFont& font, const Display& display) {
    const TextLabel& label = *e.label;
    // The unit scales the font size into display pixels, the same measure as the rectangle.
    const float size = label.fontSize * e.unit;
    const float boxWidth = e.rect.max.x - e.rect.min.x;
    for (std::string_view piece : Unbreakable(label.text, label.wrap)) {
        const float width = font.MeasureWidth(piece, size);
        float left = e.rect.min.x;
        // Zero centres the text, a positive value sets it to the right and a negative one keeps it
        // at the left edge. A piece 120 wide in a box from 100 to 300 starts at 140 when centred.
        if (label.align == 0)
            left = (e.rect.min.x + e.rect.max.x - width) * 0.5f;
        if (label.align > 0)
            left = e.rect.max.x - width;
        // Half a pixel of tolerance, so that rounding in the layout or the measured width does not
        // fail a text that just fits.
        const float slack = 0.5f;
        const bool fits =
            width <= boxWidth + slack && left >= -slack && left + width <= display.width + slack;
        EXPECT_TRUE(fits) << e.object->Path() << ": \"" << piece << "\" is " << width << " px wide in a "
                          << boxWidth << " px rectangle from x " << e.rect.min.x << " on a " << display.width
                          << " px wide display";
    }
}

TEST(LabelFit, EveryLabelOfEveryScreenFitsItsRectangleOnPhonesAndWindows) {
    OffscreenGl& gl = OffscreenGl::Shared();
    if (!gl.IsReady())
        GTEST_SKIP() << gl.Failure();
    GlFont font;
    ASSERT_TRUE(font.Load().IsOk());
    App::SetDataFolder(FreshTestFolder("labelfit"));
    AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
    Log::SetEchoToStderr(false);
    TypeRegistry registry;
    RegisterAllTypes(registry);
    SceneLoader loader(registry, AssetRoot::Root());
    std::vector<UiElement> elements;

    for (const SceneScreens& s : Scenes) {
        // A fresh engine per scene keeps anything from the first out of the second. The loader is
        // declared outside the loop and outlives both engines.
        Engine engine;
        engine.SetSceneSource(&loader);
        ASSERT_TRUE(engine.LoadSceneNow(s.scene).IsOk());
        // One frame runs before measuring, so that first-frame hooks have had their turn.
        engine.Frame(1.0 / 60.0);
        SceneObject* parent = engine.ActiveScene().FindByPath(s.screensParent);
        ASSERT_NE(parent, nullptr) << s.screensParent;
        const std::vector<SceneObject*> screens = parent->Children();
        int labels = 0;
        for (SceneObject* screen : screens) {
            // The screen in question is switched off here too, so it has to be activated after
            // this loop. That leaves it as the one active screen in the layout.
            for (SceneObject* other : screens)
                other->SetActive(false);
            ActivateSubtree(*screen);
            for (const Display& display : Displays) {
                SCOPED_TRACE(testing::Message() << "scene " << s.scene << ", " << screen->Path() << ", "
                                                << display.width << "x" << display.height);
                // The elements point at objects of the current engine, so they are read right
                // after each build and not kept for the next scene.
                UiLayout::Build(engine.ActiveScene(), display.width, display.height, elements);
                for (const UiElement& e : elements) {
                    if (e.label == nullptr || e.label->text.empty())
                        continue;
                    // A label counts once per display. The total merely proves that the walk found
                    // text, since a scene without any would otherwise pass unnoticed.
                    ++labels;
                    ExpectFits(e, font, display);
                }
            }
        }
        EXPECT_GT(labels, 0) << "scene " << s.scene << " shows no text: the walk found no screens";
    }
    Log::SetEchoToStderr(true);
}

}  // namespace
