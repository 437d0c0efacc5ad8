#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "OffscreenGl.h"
#include "app/Registrations.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/render/Assets.h"
#include "platform/render/gl/GlFont.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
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

// Each scene with screens showed some text: a walk that found no screens proves nothing.
void ExpectTextInEveryScene(const std::map<int, int>& labels) {
    for (const SceneScreens& s : Scenes)
        EXPECT_GT(labels.contains(s.scene) ? labels.at(s.scene) : 0, 0)
            << "scene " << s.scene << " shows no text: the walk found no screens";
}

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

// Every test here lays out the game's own scenes, quietly, with a data folder of its own; the
// font is loaded by those that measure text.
class LabelFit : public testing::Test {
protected:
    void SetUp() override {
        App::SetDataFolder(FreshTestFolder("labelfit"));
        AssetRoot::SetRoot(std::string(HEARTRUN_SOURCE_DIR) + "/assets");
        Log::SetEchoToStderr(false);
        RegisterAllTypes(registry);
        loader = std::make_unique<SceneLoader>(registry, AssetRoot::Root());
    }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Loads each scene that has screens and shows its screens one at a time, calling `visit` with
    // the scene of each shown: with all its parts active when `allParts`, else in their opening states.
    template <class Visit>
    void ForEachScreen(bool allParts, Visit visit) {
        for (const SceneScreens& s : Scenes) {
            Engine engine;
            engine.SetSceneSource(loader.get());
            ASSERT_TRUE(engine.LoadSceneNow(s.scene).IsOk());
            engine.Frame(1.0 / 60.0);
            SceneObject* parent = engine.ActiveScene().FindByPath(s.screensParent);
            ASSERT_NE(parent, nullptr) << s.screensParent;
            const std::vector<SceneObject*> screens = parent->Children();
            for (SceneObject* screen : screens) {
                for (SceneObject* other : screens)
                    other->SetActive(false);
                if (allParts)
                    ActivateSubtree(*screen);
                else
                    screen->SetActive(true);
                SCOPED_TRACE(testing::Message() << "scene " << s.scene << ", " << screen->Path());
                visit(engine, s.scene);
            }
        }
    }

    TypeRegistry registry;
    std::unique_ptr<SceneLoader> loader;
    GlFont font;
    std::vector<UiElement> elements;
};

TEST_F(LabelFit, EveryLabelOfEveryScreenFitsItsRectangleOnPhonesAndWindows) {
    if (!OffscreenGl::Shared().IsReady())
        GTEST_SKIP() << OffscreenGl::Shared().Failure();
    ASSERT_TRUE(font.Load().IsOk());

    std::map<int, int> labels;
    ForEachScreen(true, [&](Engine& engine, int scene) {
        for (const Display& display : Displays) {
            SCOPED_TRACE(testing::Message() << display.width << "x" << display.height);
            UiLayout::Build(engine.ActiveScene(), display.width, display.height, elements);
            for (const UiElement& e : elements) {
                if (e.label == nullptr || e.label->text.empty())
                    continue;
                ++labels[scene];
                ExpectFits(e, font, display);
            }
        }
    });
    ExpectTextInEveryScene(labels);
}

// On the smallest phone (320x568 CSS pixels) every text of every screen, in every state its
// parts can take, is drawn at least 12 pixels tall, a size that can be read at arm's length.
// Labels still empty count too: the game fills them in play.
TEST_F(LabelFit, EveryTextIsAtLeastTwelvePixelsTallOnTheSmallestPhone) {
    constexpr Display Smallest{320, 568};
    constexpr float LeastPixels = 12.0f;

    std::map<int, int> labels;
    ForEachScreen(true, [&](Engine& engine, int scene) {
        UiLayout::Build(engine.ActiveScene(), Smallest.width, Smallest.height, elements);
        for (const UiElement& e : elements) {
            if (e.label == nullptr)
                continue;
            ++labels[scene];
            EXPECT_GE(e.label->fontSize * e.unit, LeastPixels)
                << e.object->Path() << ": \"" << e.label->text << "\" is " << e.label->fontSize * e.unit
                << " px tall at " << Smallest.width << "x" << Smallest.height;
        }
    });
    ExpectTextInEveryScene(labels);
}

// The ink of a label's text as the renderer lays it out, in display pixels; empty (min above
// max) when nothing is drawn.
ScreenRect InkOf(const UiElement& e, GlFont& font, std::vector<GlFont::Quad>& quads) {
    const TextLabel& label = *e.label;
    GlFont::Options options;
    options.pixelSize = label.fontSize * e.unit;
    options.align = label.align;
    options.verticalAlign = label.verticalAlign;
    options.wrap = label.wrap;
    quads.clear();
    font.Layout(label.text, e.rect.min, e.rect.max, options, quads);
    ScreenRect ink{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const GlFont::Quad& q : quads) {
        ink.min = glm::min(ink.min, q.min);
        ink.max = glm::max(ink.max, q.max);
    }
    return ink;
}

bool IsWithin(const SceneObject* object, const SceneObject* ancestor) {
    for (const SceneObject* o = object; o != nullptr; o = o->Parent()) {
        if (o == ancestor)
            return true;
    }
    return false;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    const float slack = 1.0f;
    return a.min.x + slack < b.max.x && b.min.x + slack < a.max.x && a.min.y + slack < b.max.y &&
           b.min.y + slack < a.max.y;
}

// What a text must stay clear of: another text, a control, or an opaque picture drawn on top
// of it. Its own card, button or panel (an ancestor) and what sits inside it do not count;
// nor do see-through tints.
void ExpectClear(const std::vector<UiElement>& elements, GlFont& font) {
    std::vector<GlFont::Quad> quads;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const UiElement& text = elements[i];
        if (text.label == nullptr || text.label->text.empty() || text.opacity <= 0.001f)
            continue;
        const ScreenRect ink = InkOf(text, font, quads);
        if (ink.min.x > ink.max.x)
            continue;
        for (std::size_t j = 0; j < elements.size(); ++j) {
            const UiElement& other = elements[j];
            if (j == i || other.opacity <= 0.001f || IsWithin(text.object, other.object) ||
                IsWithin(other.object, text.object))
                continue;
            ScreenRect area = other.rect;
            std::string what = "picture";
            if (other.label != nullptr && !other.label->text.empty()) {
                area = InkOf(other, font, quads);
                what = "text";
            } else if (other.button != nullptr) {
                what = "control";
            } else if (other.image == nullptr || other.image->color.a < 0.9f || j < i) {
                continue;
            }
            EXPECT_FALSE(Overlap(ink, area))
                << text.object->Path() << ": \"" << text.label->text << "\" runs under the " << what << " "
                << other.object->Path() << " (text from " << ink.min.x << "," << ink.min.y << " to "
                << ink.max.x << "," << ink.max.y << "; it from " << area.min.x << "," << area.min.y << " to "
                << area.max.x << "," << area.max.y << ")";
        }
    }
}

// Each screen as it first shows, its own parts in their opening states: no text may run
// under another element on a phone held upright, a small one, or a wide window.
TEST_F(LabelFit, NoTextRunsUnderAnotherElementOnAnyScreen) {
    if (!OffscreenGl::Shared().IsReady())
        GTEST_SKIP() << OffscreenGl::Shared().Failure();
    ASSERT_TRUE(font.Load().IsOk());
    constexpr Display Narrow[] = {{320, 693}, {390, 844}, {540, 960}, {1280, 720}};

    ForEachScreen(false, [&](Engine& engine, int) {
        for (const Display& display : Narrow) {
            SCOPED_TRACE(testing::Message() << display.width << "x" << display.height);
            UiLayout::Build(engine.ActiveScene(), display.width, display.height, elements);
            ExpectClear(elements, font);
        }
    });
}

// A finished level's card shows its records beside its name: the longest they can read must run
// under neither the badges' names nor the card's control, with every badge earned.
TEST_F(LabelFit, ALevelCardsRecordsRunUnderNothing) {
    if (!OffscreenGl::Shared().IsReady())
        GTEST_SKIP() << OffscreenGl::Shared().Failure();
    ASSERT_TRUE(font.Load().IsOk());
    constexpr Display Sizes[] = {{320, 568}, {320, 693}, {390, 844}, {540, 960}, {1280, 720}};

    Engine engine;
    engine.SetSceneSource(loader.get());
    ASSERT_TRUE(engine.LoadSceneNow(0).IsOk());
    engine.Frame(1.0 / 60.0);
    SceneObject* screens = engine.ActiveScene().FindByPath("Canvas/Screens");
    ASSERT_NE(screens, nullptr);
    int cards = 0;
    for (SceneObject* screen : screens->Children()) {
        if (screen->Name().find("Panel") == std::string::npos || screen->Name().rfind("Chapter", 0) != 0)
            continue;
        for (SceneObject* other : screens->Children())
            other->SetActive(false);
        ActivateSubtree(*screen);
        for (SceneObject* card : screen->Children()) {
            const std::string prefix = card->Name().substr(0, card->Name().find("Card"));
            SceneObject* best = engine.ActiveScene().Find(prefix + "BestTime");
            SceneObject* most = engine.ActiveScene().Find(prefix + "MostHearts");
            if (best == nullptr || most == nullptr)
                continue;
            ++cards;
            best->GetComponent<TextLabel>()->SetText("Best 59:59");
            most->GetComponent<TextLabel>()->SetText("Hearts 999");
            // The locked look and the control are never shown together.
            if (SceneObject* locked = engine.ActiveScene().Find(prefix + "Locked"))
                locked->SetActive(false);
        }
        for (const Display& display : Sizes) {
            SCOPED_TRACE(testing::Message()
                         << screen->Path() << ", " << display.width << "x" << display.height);
            UiLayout::Build(engine.ActiveScene(), display.width, display.height, elements);
            ExpectClear(elements, font);
        }
    }
    EXPECT_GE(cards, 9) << "the walk found no level cards";
}

}  // namespace
