#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Lent.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LiveList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace {
// Each side of `rect` that lies on the safe area's edge moved out to the display's.
ScreenRect OutToTheEdges(ScreenRect rect, const ScreenRect& safe, const ScreenRect& display) {
    constexpr float Near = 0.5f;
    if (std::abs(rect.min.x - safe.min.x) < Near)
        rect.min.x = display.min.x;
    if (std::abs(rect.min.y - safe.min.y) < Near)
        rect.min.y = display.min.y;
    if (std::abs(rect.max.x - safe.max.x) < Near)
        rect.max.x = display.max.x;
    if (std::abs(rect.max.y - safe.max.y) < Near)
        rect.max.y = display.max.y;
    return rect;
}

struct Frame {
    ScreenRect safe;
    ScreenRect display;
};

void Visit(const SceneObject& object, const ScreenRect& parent, float unit, float opacity, const Frame& frame,
           std::vector<UiElement>& out) {
    if (!object.IsActive())
        return;
    UiElement element;
    element.object = &object;
    element.unit = unit;
    element.rect = parent;
    const Fader* fader = nullptr;
    bool coversInsets = false;
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (const auto* rect = dynamic_cast<const RectTransform*>(c)) {
            element.rect = LayoutRect(*rect, parent, unit);
            coversInsets = rect->coversInsets;
        } else if (const auto* image = dynamic_cast<const Image*>(c)) {
            element.image = image;
        } else if (const auto* label = dynamic_cast<const TextLabel*>(c)) {
            element.label = label;
        } else if (auto* button = dynamic_cast<Button*>(c)) {
            element.button = button;
        } else if (const auto* f = dynamic_cast<const Fader*>(c)) {
            fader = f;
        }
    }
    if (fader != nullptr && fader->IsLive())
        opacity *= std::clamp(fader->Opacity(), 0.0f, 1.0f);
    element.opacity = opacity;
    const ScreenRect inside = element.rect;
    if (coversInsets)
        element.rect = OutToTheEdges(element.rect, frame.safe, frame.display);
    if (element.image != nullptr || element.label != nullptr || element.button != nullptr)
        out.push_back(element);
    for (const SceneObject* child : object.Children())
        Visit(*child, inside, unit, opacity, frame, out);
}

// A canvas nested under another canvas draws with its root's pass.
bool IsNested(const Canvas& canvas) {
    for (const SceneObject* parent = canvas.Object().Parent(); parent != nullptr; parent = parent->Parent()) {
        if (const Canvas* outer = parent->GetComponent<Canvas>(); outer != nullptr && outer->IsLive())
            return true;
    }
    return false;
}
}  // namespace

void UiLayout::Build(const Scene& scene, int displayWidth, int displayHeight, std::vector<UiElement>& out,
                     const SafeInsets& insets) {
    out.clear();
    Frame frame;
    frame.display.max = glm::vec2(static_cast<float>(displayWidth), static_cast<float>(displayHeight));
    frame.safe.min = glm::vec2(insets.left, insets.top);
    frame.safe.max = frame.display.max - glm::vec2(insets.right, insets.bottom);
    // Insets that leave no room at all are not believed.
    if (frame.safe.max.x - frame.safe.min.x < 1.0f || frame.safe.max.y - frame.safe.min.y < 1.0f)
        frame.safe = frame.display;
    const glm::vec2 safeSize = frame.safe.Size();
    const int safeWidth = static_cast<int>(std::lround(safeSize.x));
    const int safeHeight = static_cast<int>(std::lround(safeSize.y));
    // Canvases in increasing sort order, creation order among equals: each pass takes the
    // lowest order above the last one drawn. No list to sort, so nothing is allocated, and
    // there are only ever a few canvases.
    const std::vector<Canvas*>& canvases = Lent<LiveLists>::Current().canvases.All();
    const auto takesPart = [&scene](const Canvas& canvas) {
        return canvas.IsLive() && &canvas.Object().OwnerScene() == &scene && !IsNested(canvas);
    };
    bool first = true;
    int drawnOrder = 0;
    for (;;) {
        bool found = false;
        int next = 0;
        for (const Canvas* canvas : canvases) {
            if (takesPart(*canvas) && (first || canvas->sortOrder > drawnOrder) &&
                (!found || canvas->sortOrder < next)) {
                next = canvas->sortOrder;
                found = true;
            }
        }
        if (!found)
            return;
        for (const Canvas* canvas : canvases) {
            if (canvas->sortOrder == next && takesPart(*canvas))
                Visit(canvas->Object(), frame.safe, canvas->ScaleFor(safeWidth, safeHeight), 1.0f, frame,
                      out);
        }
        first = false;
        drawnOrder = next;
    }
}
