#include "platform/backend/web/WebSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/input/Input.h"

namespace {
// The mouse is a touch with this id, as on the desktop: a click and a tap take one path.
constexpr int MouseTouchId = 0;

// The pointer must be the very WebSession that Open registered; the cast checks nothing.
WebSession* Self(void* user) {
    return static_cast<WebSession*>(user);
}

EM_BOOL TouchThunk(int type, const EmscriptenTouchEvent* event, void* user) {
    Self(user)->OnTouches(type, event);
    return EM_TRUE;  // no scrolling, zooming or compatibility mouse events
}

// False leaves the browser's default handling of the mouse in place, unlike the touch thunk.
EM_BOOL MouseThunk(int type, const EmscriptenMouseEvent* event, void* user) {
    Self(user)->OnMouse(type, event);
    return EM_FALSE;
}

// Listening on the whole window, this must not swallow keys: with false, browser shortcuts such as
// reload still work.
EM_BOOL KeyThunk(int, const EmscriptenKeyboardEvent* event, void* user) {
    Self(user)->OnKey(event);
    return EM_FALSE;
}

// One side of the page's safe area (0 top, 1 right, 2 bottom, 3 left) in CSS pixels, as the
// browser resolves env(safe-area-inset-*) on the page's probe element; 0 without one.
EM_JS(double, heartrun_safe_inset, (int side), {
    const probe = document.getElementById('safe-area');
    if (!probe)
        return 0;
    const style = getComputedStyle(probe);
    const value =
        parseFloat([ style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft ][side]);
    return Number.isFinite(value) && value > 0 ? value : 0;
});

EM_BOOL ResizeThunk(int, const EmscriptenUiEvent*, void* user) {
    Self(user)->RefreshSize();
    return EM_FALSE;
}

EM_BOOL ContextLostThunk(int, const void*, void* user) {
    Self(user)->OnContextLost();
    return EM_TRUE;  // asks the browser to give the context back later
}

EM_BOOL ContextRestoredThunk(int, const void*, void* user) {
    Self(user)->OnContextRestored();
    return EM_TRUE;
}

const char* CloseThunk(int, const void*, void* user) {
    Self(user)->OnCloseRequest();
    return nullptr;  // never ask the player to confirm leaving
}

// Matches the key's physical position, not its letter: on a French keyboard "KeyA" is the key
// printed Q. When nothing matches, `key` stays unset, so callers must test the result before
// reading it.
bool MapKey(const char* code, Key& key) {
    struct Entry {
        const char* code;
        Key key;
    };
    static constexpr Entry table[] = {
        {"KeyA", Key::A},           {"KeyD", Key::D},      {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},  {"ArrowDown", Key::Down},
        {"Space", Key::Space},      {"Enter", Key::Enter}, {"NumpadEnter", Key::Enter},
        {"Escape", Key::Escape},    {"KeyP", Key::P},
    };
    for (const Entry& e : table) {
        if (std::strcmp(code, e.code) == 0) {
            key = e.key;
            return true;
        }
    }
    return false;
}

// Browsers number buttons 0 left, 1 middle, 2 right. Any other, such as a side button reporting 3,
// returns false and leaves `out` untouched.
bool MapButton(unsigned short button, MouseButton& out) {
    switch (button) {
        case 0:
            out = MouseButton::Left;
            return true;
        case 1:
            out = MouseButton::Middle;
            return true;
        case 2:
            out = MouseButton::Right;
            return true;
        default:
            return false;
    }
}
}  // namespace

WebSession::~WebSession() {
    // Goes first because the listeners hold this object's address. It removes every listener
    // registered through the toolchain's HTML5 interface, not just this session's.
    emscripten_html5_remove_all_event_listeners();
    if (context > 0)
        emscripten_webgl_destroy_context(context);
}

Status WebSession::Open(const char* canvas, InputState& feed) {
    canvasSelector = canvas;
    input = &feed;
    // Sized before the context exists: a resize afterwards makes the browser allocate the
    // drawing buffer a second time, a good part of the start on a phone.
    RefreshSize();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // The renderer uses core WebGL2 only; turning on every extension the browser offers took
    // a tenth of a second of a phone's start.
    attributes.enableExtensionsByDefault = EM_FALSE;
    context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0) {
        // Some devices refuse multisampling; a plain surface still plays.
        attributes.antialias = EM_FALSE;
        context = emscripten_webgl_create_context(canvasSelector, &attributes);
    }
    if (context <= 0)
        return Status::Fail("this browser gives no WebGL2 context (code " + std::to_string(context) + ")");
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        return Status::Fail("the WebGL2 context cannot be made current");
    }

    emscripten_set_touchstart_callback(canvasSelector, this, EM_TRUE, TouchThunk);
    emscripten_set_touchmove_callback(canvasSelector, this, EM_TRUE, TouchThunk);
    emscripten_set_touchend_callback(canvasSelector, this, EM_TRUE, TouchThunk);
    emscripten_set_touchcancel_callback(canvasSelector, this, EM_TRUE, TouchThunk);
    emscripten_set_mousedown_callback(canvasSelector, this, EM_TRUE, MouseThunk);
    emscripten_set_mouseup_callback(canvasSelector, this, EM_TRUE, MouseThunk);
    emscripten_set_mousemove_callback(canvasSelector, this, EM_TRUE, MouseThunk);
    // A drag that leaves the page (the canvas fills it) ends there, so it never sticks.
    emscripten_set_mouseleave_callback(canvasSelector, this, EM_TRUE, MouseThunk);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyThunk);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, ResizeThunk);
    emscripten_set_beforeunload_callback(this, CloseThunk);
    emscripten_set_webglcontextlost_callback(canvasSelector, this, EM_TRUE, ContextLostThunk);
    emscripten_set_webglcontextrestored_callback(canvasSelector, this, EM_TRUE, ContextRestoredThunk);
    RefreshSize();
    return Status::Ok();
}

// The canvas fills whatever room the page gives it; its drawing buffer follows at the
// device's pixel ratio so text stays sharp on phones, up to a cap: a phone's third pixel
// ratio costs more than half the frame rate for detail a player hardly sees.
void WebSession::RefreshSize() {
    double w = 0.0;
    double h = 0.0;
    emscripten_get_element_css_size(canvasSelector, &w, &h);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), MaxPixelRatio);
    pixelRatio = ratio;
    const int pixelsW = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int pixelsH = std::max(1, static_cast<int>(std::lround(h * ratio)));
    cssWidth = w > 0.0 ? w : pixelsW;
    cssHeight = h > 0.0 ? h : pixelsH;
    // A rotation moves the notch and the home bar: the insets are read again on every resize.
    if (input != nullptr) {
        const auto side = [ratio](int which) {
            return static_cast<float>(heartrun_safe_inset(which) * ratio);
        };
        input->SetSafeInsets({side(0), side(1), side(2), side(3)});
    }
    if (pixelsW == drawableWidth && pixelsH == drawableHeight)
        return;
    drawableWidth = pixelsW;
    drawableHeight = pixelsH;
    emscripten_set_canvas_element_size(canvasSelector, drawableWidth, drawableHeight);
    if (input != nullptr)
        input->SetDisplaySize(drawableWidth, drawableHeight);
    sizeChanged = true;
}

// Gives a finger a small id that holds until it lifts, starting at 1 because 0 is the mouse.
// Fingers 17 and 42 become 1 and 2; once 17 lifts, its slot holds -1 and the next new finger gets
// 1 while 42 keeps 2.
int WebSession::TouchId(long finger) {
    const auto found = std::find(fingers.begin(), fingers.end(), finger);
    if (found != fingers.end())
        return static_cast<int>(found - fingers.begin()) + 1;
    const auto empty = std::find(fingers.begin(), fingers.end(), -1L);
    if (empty != fingers.end()) {
        *empty = finger;
        return static_cast<int>(empty - fingers.begin()) + 1;
    }
    fingers.push_back(finger);
    return static_cast<int>(fingers.size());
}

void WebSession::Gesture() {
    if (gestureAction != nullptr) {
        // Cleared before the call, so the action cannot run a second time even if it leads back
        // here.
        void (*action)(void*) = std::exchange(gestureAction, nullptr);
        action(gestureUser);
    }
    if (tapAction != nullptr)
        tapAction(tapUser);
}

void WebSession::OnCloseRequest() {
    if (closeAction == nullptr)
        return;
    // Both the unload event and the page's own closing call can arrive for one exit; emptying the
    // pointer first lets only one of them run the action.
    void (*action)(void*) = std::exchange(closeAction, nullptr);
    action(closeUser);
}

void WebSession::OnContextLost() {
    if (contextLost != nullptr)
        contextLost(contextUser);
}

void WebSession::OnContextRestored() {
    // The action creates GL objects straight away, so the context has to be current before it
    // runs.
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    if (contextRestored != nullptr)
        contextRestored(contextUser);
}

void WebSession::OnTouches(int eventType, const void* raw) {
    const auto* event = static_cast<const EmscriptenTouchEvent*>(raw);
    const double toPixelsX = cssWidth > 0.0 ? drawableWidth / cssWidth : 1.0;
    const double toPixelsY = cssHeight > 0.0 ? drawableHeight / cssHeight : 1.0;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The event also lists fingers that did not change; without this, lifting one finger would
        // release the others too.
        if (!point.isChanged)
            continue;
        const glm::vec2 at(static_cast<float>(point.targetX * toPixelsX),
                           static_cast<float>(point.targetY * toPixelsY));
        const int id = TouchId(point.identifier);
        switch (eventType) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input->TouchDown(id, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input->TouchMove(id, at);
                break;
            default:
                // A cancelled touch is released like a lifted one, but only a real end counts as a
                // gesture below.
                input->TouchUp(id, at);
                fingers[static_cast<std::size_t>(id - 1)] = -1;
                break;
        }
    }
    // The end of a tap is the first moment a browser counts as a gesture.
    if (eventType == EMSCRIPTEN_EVENT_TOUCHEND)
        Gesture();
}

void WebSession::OnMouse(int eventType, const void* raw) {
    const auto* event = static_cast<const EmscriptenMouseEvent*>(raw);
    const double toPixelsX = cssWidth > 0.0 ? drawableWidth / cssWidth : 1.0;
    const double toPixelsY = cssHeight > 0.0 ? drawableHeight / cssHeight : 1.0;
    const glm::vec2 at(static_cast<float>(event->targetX * toPixelsX),
                       static_cast<float>(event->targetY * toPixelsY));
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Movement with no left button held is hovering, which has no counterpart in touch.
        if (mouseTouching)
            input->TouchMove(MouseTouchId, at);
        return;
    }
    if (eventType == EMSCRIPTEN_EVENT_MOUSELEAVE) {
        if (mouseTouching)
            input->TouchUp(MouseTouchId, at);
        mouseTouching = false;
        // A release outside the canvas is not delivered here, so the button is let go now.
        input->SetMouseButton(MouseButton::Left, false);
        return;
    }
    const bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
    MouseButton button;
    if (MapButton(event->button, button))
        input->SetMouseButton(button, down);
    // Only the left button acts as a finger. The flag pairs each press with one release: after a
    // drag has ended by leaving the canvas, a late button-up sends no second TouchUp.
    if (event->button == 0) {
        if (down && !mouseTouching)
            input->TouchDown(MouseTouchId, at);
        if (!down && mouseTouching)
            input->TouchUp(MouseTouchId, at);
        mouseTouching = down;
    }
    if (down)
        Gesture();
}

void WebSession::OnKey(const void* raw) {
    const auto* event = static_cast<const EmscriptenKeyboardEvent*>(raw);
    Key key;
    // Auto-repeat is dropped so a held key counts as one press; the gesture below still runs for
    // repeats and unmapped keys.
    if (!event->repeat && MapKey(event->code, key))
        input->KeyPressed(key);
    Gesture();
}

double WebSession::WallSeconds() {
    // The browser clock counts milliseconds, so 2500 becomes 2.5.
    return emscripten_get_now() / 1000.0;
}
