/*
 * Owns one SDL window and its GL context, translates SDL's event queue into the engine's input and
 * swaps finished frames. Open must succeed first: it also measures the window, and PumpEvents
 * needs those sizes to turn mouse and finger positions into drawable pixels. The left mouse button
 * and the fingers end in the same touch calls, told apart by id. Resizes and moves to the
 * background are latched as flags, which the caller reads and clears after pumping. Push fills the
 * same queue, so synthetic events take the path of real ones.
 */
#include "platform/backend/sdl/SdlSession.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/backend/sdl/MediaRun.h"
#include "platform/input/Input.h"

namespace {
// TouchId numbers fingers from 1, so 0 cannot collide with a finger.
constexpr int MouseTouchId = 0;

// Returns false for a key with no mapping and leaves `key` unset, so test the result before
// reading it. Scancodes name physical positions, so A and D stay in the same place on every
// keyboard layout.
bool MapKey(SDL_Scancode code, Key& key) {
    switch (code) {
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        case SDL_SCANCODE_SPACE:
            key = Key::Space;
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            key = Key::Enter;
            return true;
        case SDL_SCANCODE_ESCAPE:
            key = Key::Escape;
            return true;
        case SDL_SCANCODE_P:
            key = Key::P;
            return true;
        default:
            return false;
    }
}

// Reverses MapKey for synthetic events, so a key added to one switch belongs in the other too. Two
// scancodes map to Enter; this gives back the main Return key.
SDL_Scancode ScancodeOf(Key key) {
    switch (key) {
        case Key::A:
            return SDL_SCANCODE_A;
        case Key::D:
            return SDL_SCANCODE_D;
        case Key::Left:
            return SDL_SCANCODE_LEFT;
        case Key::Right:
            return SDL_SCANCODE_RIGHT;
        case Key::Up:
            return SDL_SCANCODE_UP;
        case Key::Down:
            return SDL_SCANCODE_DOWN;
        case Key::Space:
            return SDL_SCANCODE_SPACE;
        case Key::Enter:
            return SDL_SCANCODE_RETURN;
        case Key::Escape:
            return SDL_SCANCODE_ESCAPE;
        case Key::P:
            return SDL_SCANCODE_P;
        default:
            return SDL_SCANCODE_UNKNOWN;
    }
}

Uint8 SdlButtonOf(MouseButton button) {
    switch (button) {
        case MouseButton::Right:
            return SDL_BUTTON_RIGHT;
        case MouseButton::Middle:
            return SDL_BUTTON_MIDDLE;
        default:
            return SDL_BUTTON_LEFT;
    }
}

// Side buttons return false and leave `out` unset.
bool MapButton(Uint8 button, MouseButton& out) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            out = MouseButton::Left;
            return true;
        case SDL_BUTTON_RIGHT:
            out = MouseButton::Right;
            return true;
        case SDL_BUTTON_MIDDLE:
            out = MouseButton::Middle;
            return true;
        default:
            return false;
    }
}
}  // namespace

// Deletes the context before the window it was made for. Both checks are needed because Open can
// fail with only the window made, or not have run at all.
SdlSession::~SdlSession() {
    if (context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window != nullptr)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    // The video subsystem and the GL library stay loaded until the process ends (see Open).
}

// The order of steps matters: the hints must be set before the video subsystem starts, and the
// attributes before the window is created, because SDL reads them at those moments. A failure
// returns at once and leaves whatever exists in the members for the destructor.
Status SdlSession::Open(const MediaOptions& options, bool offscreen) {
    if (offscreen) {
        // The offscreen driver renders through EGL with no window system at all.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // Touches stay touches and the mouse stays a mouse; we turn the mouse into a touch
    // ourselves so that a click and a tap go through the same path.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Status::Fail(std::string("SDL video: ") + SDL_GetError());
    // Mesa's EGL driver leaves a few allocations behind when it is unloaded, and SDL unloads
    // it with the last GL window. Holding one extra load for the life of the process keeps
    // the driver (and what it still points to) in place, so the sanitizer builds' leak check
    // sees nothing of ours to report.
    static bool glLibraryHeld = false;
    // A failed load is not reported here; the flag stays false, so a later Open tries again.
    if (!glLibraryHeld && SDL_GL_LoadLibrary(nullptr) == 0)
        glLibraryHeld = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, offscreen ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, offscreen ? 0 : 4);
    // With high DPI allowed, the drawable can have more pixels than the window has units, which is
    // why RefreshSize reads both sizes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Desktop fullscreen takes the desktop's own resolution, so the drawable size can differ from
    // options.width and options.height.
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* made = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
    if (made == nullptr && !offscreen) {
        // Some drivers refuse multisampling; a plain surface still plays.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        made = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    }
    if (made == nullptr)
        return Status::Fail(std::string("SDL window: ") + SDL_GetError());
    // Stored before the context is made, so that the destructor frees the window if the next step
    // fails.
    window = made;
    SDL_GLContext gl = SDL_GL_CreateContext(made);
    if (gl == nullptr) {
        return Status::Fail(std::string(options.gles ? "GL ES 3.0 context: " : "GL 3.3 core context: ") +
                            SDL_GetError());
    }
    context = gl;
    // epoxy reports a version as major * 10 + minor, so 3.3 is 33 and 3.0 is 30. The query needs a
    // current context, which SDL_GL_CreateContext has just provided.
    if (!options.gles && epoxy_gl_version() < 33)
        return Status::Fail("the GL context is older than 3.3");
    // The version alone would not do: a desktop 3.3 context also passes the test for 30, so the
    // kind of context is checked as well.
    if (options.gles && (epoxy_is_desktop_gl() || epoxy_gl_version() < 30))
        return Status::Fail("no GL ES 3.0 context");
    // -1 asks for adaptive vsync, where a late frame is swapped at once instead of waiting for the
    // next refresh. Where that is refused, plain vsync is tried; its failure is ignored, since
    // SwapsArePaced asks for the interval really in effect.
    if (!offscreen && SDL_GL_SetSwapInterval(-1) != 0)
        (void)SDL_GL_SetSwapInterval(1);
    RefreshSize();
    return Status::Ok();
}

// SDL reports mouse positions in window units, while GL draws in pixels: on a display scaled by 2,
// a 1280x720 window has a 2560x1440 drawable. Open calls this too, so the first SizeChanged after
// it returns true.
void SdlSession::RefreshSize() {
    auto* w = static_cast<SDL_Window*>(window);
    SDL_GetWindowSize(w, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(w, &drawableWidth, &drawableHeight);
    sizeChanged = true;
}

// Gives a finger the same small id for as long as it is down, reusing the lowest free slot.
// Fingers 7 and 9 get ids 1 and 2; when 7 lifts, the list is {-1, 9}, and a new finger 5 gets id 1
// while 9 keeps 2.
int SdlSession::TouchId(long long finger) {
    const auto found = std::find(fingers.begin(), fingers.end(), finger);
    if (found != fingers.end())
        return static_cast<int>(found - fingers.begin()) + 1;
    const auto empty = std::find(fingers.begin(), fingers.end(), -1LL);
    if (empty != fingers.end()) {
        *empty = finger;
        return static_cast<int>(empty - fingers.begin()) + 1;
    }
    fingers.push_back(finger);
    return static_cast<int>(fingers.size());
}

bool SdlSession::PumpEvents(InputState& input) {
    bool open = true;
    // Converts window units to drawable pixels: 2560 pixels over 1280 units give 2, so x = 100
    // becomes 200. A window size of zero falls back to 1 rather than dividing by zero.
    const float toDrawableX =
        windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float toDrawableY =
        windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                // The loop goes on, so events queued behind the quit are still handled before
                // false is returned.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED) {
                    RefreshSize();
                }
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    // Only sets the flag, so several such events before the next WentToBackground,
                    // such as focus lost and then minimised, give one notice.
                    inBackground = true;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                inBackground = true;
                break;
            case SDL_KEYDOWN: {
                Key key;
                // The system repeats a held key; skipping the repeats makes one press of the key
                // one KeyPressed.
                if (event.key.repeat == 0 && MapKey(event.key.keysym.scancode, key))
                    input.KeyPressed(key);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL marks mouse events that it makes from touches with this id. The finger
                // events already report those touches, so taking both would count a tap twice.
                if (event.button.which == SDL_TOUCH_MOUSEID)
                    break;
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                MouseButton button;
                if (MapButton(event.button.button, button))
                    input.SetMouseButton(button, down);
                // The left button acts twice: as a mouse button above, and as a touch here.
                if (event.button.button == SDL_BUTTON_LEFT) {
                    const glm::vec2 at(static_cast<float>(event.button.x) * toDrawableX,
                                       static_cast<float>(event.button.y) * toDrawableY);
                    // mouseTouching keeps the calls paired: a second press without a release
                    // starts no new touch, and a release without a press ends none.
                    if (down && !mouseTouching)
                        input.TouchDown(MouseTouchId, at);
                    if (!down && mouseTouching)
                        input.TouchUp(MouseTouchId, at);
                    mouseTouching = down;
                }
                break;
            }
            case SDL_MOUSEMOTION:
                // A touch has no hover, so motion counts only while the left button is held.
                if (event.motion.which != SDL_TOUCH_MOUSEID && mouseTouching) {
                    input.TouchMove(MouseTouchId, {static_cast<float>(event.motion.x) * toDrawableX,
                                                   static_cast<float>(event.motion.y) * toDrawableY});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window.
                const glm::vec2 at(event.tfinger.x * static_cast<float>(drawableWidth),
                                   event.tfinger.y * static_cast<float>(drawableHeight));
                // Looked up before the slot is freed below, so TouchUp carries the same id as the
                // finger's TouchDown.
                const int id = TouchId(event.tfinger.fingerId);
                if (event.type == SDL_FINGERDOWN)
                    input.TouchDown(id, at);
                if (event.type == SDL_FINGERMOTION)
                    input.TouchMove(id, at);
                if (event.type == SDL_FINGERUP) {
                    input.TouchUp(id, at);
                    // Marks the slot free instead of erasing it; erasing would shift the ids of
                    // the fingers still down after it.
                    fingers[static_cast<std::size_t>(id - 1)] = -1;
                }
                break;
            }
            default:
                break;
        }
    }
    // Comes after the loop so that a resize handled in this pump already counts.
    input.SetDisplaySize(drawableWidth, drawableHeight);
    return open;
}

void SdlSession::Push(const SyntheticEvent& e) {
    // The zeroed fields matter: PumpEvents drops a key event whose `repeat` is not 0 and a mouse
    // event whose `which` is SDL_TOUCH_MOUSEID.
    SDL_Event event{};
    // SDL's mouse positions are whole numbers, so 10.9 becomes 10. The finger cases use e.position
    // directly, because truncating a fraction such as 0.5 would give 0.
    const int x = static_cast<int>(e.position.x);
    const int y = static_cast<int>(e.position.y);
    switch (e.kind) {
        case SyntheticEvent::Kind::MouseDown:
        case SyntheticEvent::Kind::MouseUp:
            event.type = e.kind == SyntheticEvent::Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SdlButtonOf(e.button);
            event.button.state = e.kind == SyntheticEvent::Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            break;
        case SyntheticEvent::Kind::MouseMove:
            event.type = SDL_MOUSEMOTION;
            event.motion.x = x;
            event.motion.y = y;
            break;
        case SyntheticEvent::Kind::FingerDown:
        case SyntheticEvent::Kind::FingerMove:
        case SyntheticEvent::Kind::FingerUp:
            event.type = e.kind == SyntheticEvent::Kind::FingerDown   ? SDL_FINGERDOWN
                         : e.kind == SyntheticEvent::Kind::FingerMove ? SDL_FINGERMOTION
                                                                      : SDL_FINGERUP;
            event.tfinger.fingerId = e.finger;
            event.tfinger.x = e.position.x;
            event.tfinger.y = e.position.y;
            break;
        case SyntheticEvent::Kind::KeyDown:
            event.type = SDL_KEYDOWN;
            event.key.keysym.scancode = ScancodeOf(e.key);
            event.key.state = SDL_PRESSED;
            break;
        case SyntheticEvent::Kind::Close:
            event.type = SDL_QUIT;
            break;
        case SyntheticEvent::Kind::FocusLost:
        case SyntheticEvent::Kind::Minimized:
            event.type = SDL_WINDOWEVENT;
            event.window.event = e.kind == SyntheticEvent::Kind::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST
                                                                           : SDL_WINDOWEVENT_MINIMIZED;
            break;
        case SyntheticEvent::Kind::EnterBackground:
            event.type = SDL_APP_WILLENTERBACKGROUND;
            break;
    }
    SDL_PushEvent(&event);
}

void SdlSession::Swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
}

// The offscreen and dummy drivers accept a swap interval but never wait for a display.
bool SdlSession::SwapsArePaced() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::string(driver) == "offscreen" || std::string(driver) == "dummy"))
        return false;
    // Adaptive vsync reports -1, so the test is for any value but 0.
    return SDL_GL_GetSwapInterval() != 0;
}

// The counter starts at an arbitrary point, so only differences between two calls mean anything.
double SdlSession::WallSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
