#include "platform/ui/UiSystem.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiLayout.h"

UiSystem::UiSystem() {
    elements.reserve(256);
}

UiSystem::~UiSystem() = default;

void UiSystem::CollectPresses(Scene& scene, const InputState& input, std::vector<ObjectHandle>& out) {
    takenCount = 0;
    bool anyBegan = false;
    for (const Touch& touch : input.Touches())
        anyBegan = anyBegan || touch.phase == TouchPhase::Began;
    if (!anyBegan)
        return;
    UiLayout::Build(scene, input.DisplayWidth(), input.DisplayHeight(), elements, input.Insets());
    for (const Touch& touch : input.Touches()) {
        if (touch.phase != TouchPhase::Began)
            continue;
        // Later elements are drawn on top, so the first hit from the end is the topmost. A
        // picture or label inside a button passes the touch to that button.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            const bool target = it->button != nullptr || (it->image != nullptr && it->image->raycastTarget);
            if (!target || !it->rect.Contains(touch.position))
                continue;
            Button* button = nullptr;
            for (const SceneObject* o = it->object; o != nullptr && button == nullptr; o = o->Parent()) {
                button = o->GetComponent<Button>();
            }
            if (button != nullptr && button->IsLive() && button->interactable) {
                out.push_back(button->Object().Handle());
                if (takenCount < MaxTakenTouches)
                    takenTouches[takenCount++] = touch.id;
            }
            break;
        }
    }
}

bool UiSystem::TookTouch(int touchId) const {
    for (std::size_t i = 0; i < takenCount; ++i) {
        if (takenTouches[i] == touchId)
            return true;
    }
    return false;
}
