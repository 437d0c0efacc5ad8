#include "pause/PauseMenu.h"

#include <cmath>
#include <string>

#include "level/GameManager.h"
#include "level/UIManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerComponent.h"

namespace {

// Summed frame times this close to the countdown's end count as at it.
constexpr double TimeSlack = 1e-6;

void SetActiveIfAny(SceneObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

}  // namespace

void PauseMenu::OnCreate() {
    pauseScreen = uI != nullptr ? uI->Screen(PauseScreen) : nullptr;
    countdownScreen = uI != nullptr ? uI->Screen(CountdownScreen) : nullptr;
    settingsScreen = uI != nullptr ? uI->Screen(SettingsScreen) : nullptr;
    if (pauseScreen == nullptr || countdownScreen == nullptr) {
        Log::Error("level", Object().Path(),
                   "#PauseMenu: the interface needs the screens \"pauseScreen\" and \"countdown\"; the level "
                   "cannot pause");
    }
    if (game == nullptr)
        Log::Error("level", Object().Path(), "#PauseMenu: no game; the level cannot pause");
}

void PauseMenu::OnFrame() {
    // A press in this frame's input stage may have paused the engine already.
    if (Engine::Current().IsPaused())
        return;
    if (ScreenUp(PauseScreen) || ScreenUp(CountdownScreen)) {
        // The engine was resumed from outside (the web page): play goes on without the screens.
        HideAll();
    }
    const bool endScreenUp = ScreenUp(UIManager::LevelLostScreen) || ScreenUp(UIManager::EndLevelScreen);
    // A control that cannot work is not drawn over the screens that end a run.
    if (pauseButton != nullptr && pauseButton->IsActiveSelf() == endScreenUp)
        pauseButton->SetActive(!endScreenUp);
    if (openWhenAble) {
        if (endScreenUp)
            openWhenAble = false;
        else if (CanOpen())
            OpenFor("background");
    }
    if (PauseKeyDown())
        OpenFor("key");
}

void PauseMenu::OnBackground() {
    if (Engine::Current().IsPaused())
        return;
    if (CanOpen()) {
        OpenFor("background");
    } else if (ScreenUp(UIManager::FadeIn) || ScreenUp(UIManager::FadeOut)) {
        openWhenAble = true;
    }
}

void PauseMenu::OnPausedFrame() {
    // A Restart pressed in this frame has resumed the engine already.
    if (!Engine::Current().IsPaused())
        return;
    if (countingDown) {
        if (PauseKeyDown()) {
            ShowPauseScreen();
            return;
        }
        TickCountdown();
        return;
    }
    if (!ScreenUp(PauseScreen)) {
        // Paused from outside (the web page): show the screen that lets the player resume.
        if (CanOpen())
            ShowPauseScreen();
        return;
    }
    if (settingsScreen != nullptr && settingsScreen->IsActive()) {
        // The pause key backs out of the settings to the pause screen, as its back button does.
        if (PauseKeyDown())
            settingsScreen->SetActive(false);
        return;
    }
    if (PauseKeyDown())
        ResumePlay();
}

void PauseMenu::Open() {
    OpenFor("button");
}

void PauseMenu::ResumePlay() {
    if (!Engine::Current().IsPaused())
        return;
    SetActiveIfAny(pauseScreen, false);
    SetActiveIfAny(countdownScreen, true);
    countingDown = true;
    countdownStart = Engine::Current().RunSeconds();
    shownDigit = 0;
    TickCountdown();
}

void PauseMenu::Restart() {
    if (!Engine::Current().IsPaused())
        return;
    HideAll();
    Engine::Current().Resume();
    if (game != nullptr)
        game->RestartFromCheckpoint();
}

bool PauseMenu::CanOpen() const {
    if (pauseScreen == nullptr || countdownScreen == nullptr || game == nullptr)
        return false;
    if (game->player == nullptr || !game->player->isRunning)
        return false;
    return !ScreenUp(UIManager::FadeIn) && !ScreenUp(UIManager::FadeOut) &&
           !ScreenUp(UIManager::LevelLostScreen) && !ScreenUp(UIManager::EndLevelScreen);
}

void PauseMenu::OpenFor(std::string_view reason) {
    if (Engine::Current().IsPaused() || !CanOpen())
        return;
    openWhenAble = false;
    ShowPauseScreen();
    Engine::Current().Pause(reason);
}

void PauseMenu::ShowPauseScreen() {
    countingDown = false;
    SetActiveIfAny(countdownScreen, false);
    SetActiveIfAny(pauseScreen, true);
}

void PauseMenu::HideAll() {
    countingDown = false;
    SetActiveIfAny(pauseScreen, false);
    SetActiveIfAny(countdownScreen, false);
    SetActiveIfAny(settingsScreen, false);
}

void PauseMenu::TickCountdown() {
    const double left =
        static_cast<double>(countdownSeconds) - (Engine::Current().RunSeconds() - countdownStart);
    if (left <= TimeSlack) {
        HideAll();
        Engine::Current().Resume();
        return;
    }
    const int digit = static_cast<int>(std::ceil(left - TimeSlack));
    if (digit == shownDigit)
        return;
    shownDigit = digit;
    if (countdownLabel != nullptr)
        countdownLabel->SetText(std::to_string(digit));
    if (countSound != nullptr)
        countSound->Play();
}

bool PauseMenu::ScreenUp(std::string_view name) const {
    const SceneObject* screen = uI != nullptr ? uI->Screen(name) : nullptr;
    return screen != nullptr && screen->IsActive();
}

bool PauseMenu::PauseKeyDown() {
    return Input::KeyDown(Key::Escape) || Input::KeyDown(Key::P);
}
