#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Pixel position with the origin at the top-left corner of the display, y down.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
};

// How far the display's edges are covered (a status bar, a notch, a home bar), in display
// pixels: the interface lays its parts out inside.
struct SafeInsets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
};

enum class Key { A, D, Left, Right, Up, Down, Space, Enter, Escape, P, Count };
enum class MouseButton { Left, Right, Middle, Count };

// What the game reads during a frame.
class Input {
public:
    [[nodiscard]] static int TouchCount();
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static int DisplayWidth();
    [[nodiscard]] static int DisplayHeight();
    // The key went down in this frame.
    [[nodiscard]] static bool KeyDown(Key key);
    [[nodiscard]] static bool MouseHeld(MouseButton button);
    // The device has a touch screen (as the backend found it; a mouse's click is a touch too).
    [[nodiscard]] static bool TouchScreen();
};

// The engine's input state. Backends and scripts feed events at any time; the frame's
// input stage turns them into what Input reports for that frame.
class InputState {
public:
    InputState();

    void SetDisplaySize(int width, int height);
    // Negative or non-finite sides count as 0.
    void SetSafeInsets(SafeInsets insets);
    void TouchDown(int id, glm::vec2 position);
    void TouchMove(int id, glm::vec2 position);
    void TouchUp(int id, glm::vec2 position);
    void KeyPressed(Key key);
    void SetMouseButton(MouseButton button, bool held);
    void SetTouchScreen(bool present) { touchScreen = present; }

    // Input stage of a frame: pending events become this frame's state.
    void BeginFrame();

    [[nodiscard]] const std::vector<Touch>& Touches() const { return touches; }
    [[nodiscard]] int DisplayWidth() const { return width; }
    [[nodiscard]] int DisplayHeight() const { return height; }
    [[nodiscard]] const SafeInsets& Insets() const { return insets; }
    [[nodiscard]] bool KeyDown(Key key) const { return keysDown[static_cast<int>(key)]; }
    [[nodiscard]] bool MouseHeld(MouseButton button) const { return mouseHeld[static_cast<int>(button)]; }
    [[nodiscard]] bool TouchScreen() const { return touchScreen; }

private:
    struct TouchEvent {
        int id;
        TouchPhase phase;
        glm::vec2 position;
    };
    int width = 1280;
    int height = 720;
    bool touchScreen = false;
    SafeInsets insets;
    std::vector<Touch> touches;
    std::vector<TouchEvent> pendingTouches;
    std::array<bool, static_cast<int>(Key::Count)> keysDown{};
    std::array<bool, static_cast<int>(Key::Count)> pendingKeys{};
    std::array<bool, static_cast<int>(MouseButton::Count)> mouseHeld{};
};
