#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"

class GameManager;
class SceneObject;
class SoundSource;
class TextLabel;
class UIManager;

// The level's pause: the pause button, the keys Escape and P and the application going to
// the background open it while the runner runs; Resume counts down before play goes on. Its
// screens are the interface's "pauseScreen" and "countdown", and "settings" if it has one.
class PauseMenu final : public Behaviour {
public:
    UIManager* uI = nullptr;
    GameManager* game = nullptr;
    TextLabel* countdownLabel = nullptr;
    SoundSource* countSound = nullptr;   // ticks with each number, over the paused game
    SceneObject* pauseButton = nullptr;  // hidden while the death or results screen is up
    float countdownSeconds = 3.0f;

    static constexpr std::string_view PauseScreen = "pauseScreen";
    static constexpr std::string_view CountdownScreen = "countdown";
    static constexpr std::string_view SettingsScreen = "settings";  // opened over the pause screen

    void OnCreate() override;
    void OnFrame() override;
    void OnBackground() override;
    void OnPausedFrame() override;

    void Open();
    void ResumePlay();
    void Restart();

    // The runner runs and no fade, death or results screen is up.
    [[nodiscard]] bool CanOpen() const;

private:
    void OpenFor(std::string_view reason);
    void ShowPauseScreen();
    void HideAll();
    void TickCountdown();
    [[nodiscard]] bool ScreenUp(std::string_view name) const;
    [[nodiscard]] static bool PauseKeyDown();

    SceneObject* pauseScreen = nullptr;
    SceneObject* countdownScreen = nullptr;
    SceneObject* settingsScreen = nullptr;  // none in a level without settings
    double countdownStart = 0.0;
    int shownDigit = 0;
    bool countingDown = false;
    // The background came during a fade: the pause opens once the fade is over.
    bool openWhenAble = false;
};
