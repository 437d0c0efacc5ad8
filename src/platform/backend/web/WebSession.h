#pragma once

#include <utility>
#include <vector>

#include "platform/core/Result.h"

class InputState;

// The page's canvas as the game's surface: a WebGL2 context on it, and the browser's touch,
// mouse, key and resize events turned into the engine's input as they arrive (between
// frames, so each lands in the next frame's input stage).
class WebSession {
public:
    // The drawing buffer's pixels per CSS pixel at most.
    static constexpr double MaxPixelRatio = 2.0;

    WebSession() = default;
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;
    ~WebSession();

    // `canvas` is a CSS selector, e.g. "#canvas".
    [[nodiscard]] Status Open(const char* canvas, InputState& input);
    [[nodiscard]] int DrawableWidth() const { return drawableWidth; }
    [[nodiscard]] int DrawableHeight() const { return drawableHeight; }
    // Drawing-buffer pixels per CSS pixel: the device's ratio up to MaxPixelRatio.
    [[nodiscard]] double PixelRatio() const { return pixelRatio; }
    [[nodiscard]] bool SizeChanged() { return std::exchange(sizeChanged, false); }
    // Called once when the page is being closed or left (the window's close counterpart);
    // the page may be gone before another frame, so the action runs right there.
    void SetCloseAction(void (*action)(void*), void* user) {
        closeAction = action;
        closeUser = user;
    }
    // Called once, inside the first user gesture (a tap, click or key): browsers let sound
    // start only from one.
    void SetFirstGestureAction(void (*action)(void*), void* user) {
        gestureAction = action;
        gestureUser = user;
    }
    // Called on every tap, click or key (after the first-gesture action, for the first).
    void SetTapAction(void (*action)(void*), void* user) {
        tapAction = action;
        tapUser = user;
    }
    // Called when the browser takes the WebGL2 context away (phones do, for pages in the
    // background) and when it gives it back, current again and empty: everything made on
    // it must be made anew.
    void SetContextActions(void (*lost)(void*), void (*restored)(void*), void* user) {
        contextLost = lost;
        contextRestored = restored;
        contextUser = user;
    }
    // Seconds from a monotonic clock.
    [[nodiscard]] static double WallSeconds();

    // Event plumbing, called by the browser through the toolchain's callbacks.
    void OnTouches(int eventType, const void* event);
    void OnMouse(int eventType, const void* event);
    void OnKey(const void* event);
    void OnCloseRequest();
    void OnContextLost();
    void OnContextRestored();
    void RefreshSize();

private:
    [[nodiscard]] int TouchId(long finger);
    void Gesture();

    const char* canvasSelector = "#canvas";
    InputState* input = nullptr;
    int context = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    double pixelRatio = 1.0;
    bool sizeChanged = false;
    bool mouseTouching = false;
    void (*contextLost)(void*) = nullptr;
    void (*contextRestored)(void*) = nullptr;
    void* contextUser = nullptr;
    void (*closeAction)(void*) = nullptr;
    void* closeUser = nullptr;
    void (*gestureAction)(void*) = nullptr;
    void* gestureUser = nullptr;
    void (*tapAction)(void*) = nullptr;
    void* tapUser = nullptr;
    std::vector<long> fingers;  // browser touch identifiers, index + 1 is the touch id
};
