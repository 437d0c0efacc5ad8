#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace {
void Visit(const SceneObject& object, const ScreenRect& parent, float unit, float opacity,
           std::vector<UiElement>& out) {
    if (!object.IsActive())
        return;
    UiElement element;
    element.object = &object;
    element.unit = unit;
    element.rect = parent;
    const Fader* fader = nullptr;
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (const auto* rect = dynamic_cast<const RectTransform*>(c)) {
            element.rect = LayoutRect(*rect, parent, unit);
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
    if (element.image != nullptr || element.label != nullptr || element.button != nullptr)
        out.push_back(element);
    for (const SceneObject* child : object.Children())
        Visit(*child, element.rect, unit, opacity, out);
}

std::vector<const Canvas*>& CanvasScratch() {
    static std::vector<const Canvas*> canvases;
    return canvases;
}
}  // namespace

void UiLayout::Build(const Scene& scene, int displayWidth, int displayHeight, std::vector<UiElement>& out) {
    out.clear();
    std::vector<const Canvas*>& canvases = CanvasScratch();
    canvases.clear();
    for (const Canvas* canvas : Registry<Canvas>::All()) {
        if (canvas->IsLive() && &canvas->Object().OwnerScene() == &scene)
            canvases.push_back(canvas);
    }
    // Insertion sort: stable and allocation-free for the few canvases there are.
    for (std::size_t i = 1; i < canvases.size(); ++i) {
        for (std::size_t j = i; j > 0 && canvases[j]->sortOrder < canvases[j - 1]->sortOrder; --j) {
            std::swap(canvases[j], canvases[j - 1]);
        }
    }
    ScreenRect screen;
    screen.max = glm::vec2(static_cast<float>(displayWidth), static_cast<float>(displayHeight));
    for (const Canvas* canvas : canvases) {
        // A canvas nested under another canvas draws with its root's pass.
        const SceneObject* parent = canvas->Object().Parent();
        bool nested = false;
        for (; parent != nullptr; parent = parent->Parent()) {
            if (const Canvas* outer = parent->GetComponent<Canvas>(); outer != nullptr && outer->IsLive())
                nested = true;
        }
        if (nested)
            continue;
        Visit(canvas->Object(), screen, canvas->ScaleFor(displayWidth, displayHeight), 1.0f, out);
    }
}
