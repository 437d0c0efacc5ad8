#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Lent.h"

namespace {

InputState* State() {
    return Lent<InputState>::Get();
}

}  // namespace

int Input::TouchCount() {
    const InputState* s = State();
    return s != nullptr ? static_cast<int>(s->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputState* s = State();
    if (s == nullptr || index < 0 || index >= static_cast<int>(s->Touches().size()))
        return {};
    return s->Touches()[static_cast<std::size_t>(index)];
}

int Input::DisplayWidth() {
    return State() != nullptr ? State()->DisplayWidth() : 0;
}
int Input::DisplayHeight() {
    return State() != nullptr ? State()->DisplayHeight() : 0;
}
bool Input::KeyDown(Key key) {
    return State() != nullptr && State()->KeyDown(key);
}
bool Input::MouseHeld(MouseButton button) {
    return State() != nullptr && State()->MouseHeld(button);
}
bool Input::TouchScreen() {
    return State() != nullptr && State()->TouchScreen();
}

InputState::InputState() {
    touches.reserve(16);
    pendingTouches.reserve(32);
}

void InputState::SetSafeInsets(SafeInsets value) {
    const auto side = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    insets = {side(value.top), side(value.right), side(value.bottom), side(value.left)};
}

void InputState::SetDisplaySize(int w, int h) {
    width = w;
    height = h;
}

void InputState::TouchDown(int id, glm::vec2 position) {
    pendingTouches.push_back(TouchEvent{id, TouchPhase::Began, position});
}

void InputState::TouchMove(int id, glm::vec2 position) {
    pendingTouches.push_back(TouchEvent{id, TouchPhase::Moved, position});
}

void InputState::TouchUp(int id, glm::vec2 position) {
    pendingTouches.push_back(TouchEvent{id, TouchPhase::Ended, position});
}

void InputState::KeyPressed(Key key) {
    pendingKeys[static_cast<int>(key)] = true;
}

void InputState::SetMouseButton(MouseButton button, bool held) {
    mouseHeld[static_cast<int>(button)] = held;
}

// A touch that ends in the same frame it began is still seen once, as Began, and ends in
// the next frame: a quick tap must never be lost.
void InputState::BeginFrame() {
    // Ended touches have been readable since the last call, so they go before new events are
    // applied; a reused id then starts a fresh entry.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches)
        t.phase = TouchPhase::Stationary;

    // Counts the events applied, so that a held-back end and everything queued behind it, other
    // touches included, keep their order. Down, move and up of id 1 in one frame: the first two
    // give Began at the moved position and the up waits; next frame the touch turns Stationary,
    // then Ended.
    std::size_t consumed = 0;
    for (; consumed < pendingTouches.size(); ++consumed) {
        const TouchEvent& e = pendingTouches[consumed];
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == e.id; });
        if (e.phase == TouchPhase::Began) {
            if (it == touches.end()) {
                touches.push_back(Touch{e.id, TouchPhase::Began, e.position});
            } else {
                it->phase = TouchPhase::Began;
                it->position = e.position;
            }
            continue;
        }
        // A move or end for an id that is not tracked is dropped.
        if (it == touches.end())
            continue;
        if (it->phase == TouchPhase::Began) {
            // Keep the end for the next frame so the touch is seen as Began first.
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                break;
            it->position = e.position;
            continue;
        }
        it->position = e.position;
        it->phase = e.phase;
    }
    pendingTouches.erase(pendingTouches.begin(),
                         pendingTouches.begin() + static_cast<std::ptrdiff_t>(consumed));

    // A press shows until the next call only: the copy replaces the previous keys, and the clear
    // stops it repeating.
    keysDown = pendingKeys;
    pendingKeys.fill(false);
}
