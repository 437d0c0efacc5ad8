#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/input/Input.h"

struct MediaOptions;

// What a device would send, for tests of the event translation: queued as real SDL events.
struct SyntheticEvent {
    enum class Kind {
        MouseDown,
        MouseMove,
        MouseUp,
        FingerDown,
        FingerMove,
        FingerUp,
        KeyDown,
        Close,
        FocusLost,
        Minimized,
        EnterBackground,
    };
    Kind kind = Kind::MouseDown;
    glm::vec2 position{0.0f};  // window pixels for the mouse, fractions of the window for fingers
    long long finger = 0;
    Key key = Key::A;
    MouseButton button = MouseButton::Left;
};

// SDL's video and GL context: a window on screen or a surface of the offscreen driver.
// Turns SDL events into the engine's input.
class SdlSession {
public:
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();

    [[nodiscard]] Status Open(const MediaOptions& options, bool offscreen);
    // Feeds this frame's events to `input`; false once the window was closed.
    [[nodiscard]] bool PumpEvents(InputState& input);
    void Swap();
    // Whether the display paces the swaps (vsync in effect on a real video driver).
    [[nodiscard]] bool SwapsArePaced() const;
    [[nodiscard]] int DrawableWidth() const { return drawableWidth; }
    [[nodiscard]] int DrawableHeight() const { return drawableHeight; }
    [[nodiscard]] bool SizeChanged() { return std::exchange(sizeChanged, false); }
    // The window lost its focus, was minimised or hidden, or the app went to the background,
    // since the last time this was asked.
    [[nodiscard]] bool WentToBackground() { return std::exchange(inBackground, false); }
    static void Push(const SyntheticEvent& event);
    // Seconds from a monotonic clock.
    [[nodiscard]] static double WallSeconds();

private:
    void RefreshSize();
    [[nodiscard]] int TouchId(long long finger);

    void* window = nullptr;
    void* context = nullptr;
    int drawableWidth = 0;
    int drawableHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    bool sizeChanged = false;
    bool inBackground = false;
    bool mouseTouching = false;
    std::vector<long long> fingers;  // SDL finger ids, index + 1 is the touch id
};
