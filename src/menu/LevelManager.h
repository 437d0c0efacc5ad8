#pragma once

#include <string>

#include "platform/core/Behaviour.h"

class GData;
class MenuScreens;
class TextLabel;

// Behind every control that loads a scene or quits; saves the progress when the application ends
// or goes to the background.
class LevelManager final : public Behaviour {
public:
    // Where a refused level is reported, in a menu: the screens go back to the one before the
    // loading screen, and the label (hidden until then) says why.
    MenuScreens* screens = nullptr;
    TextLabel* loadProblem = nullptr;

    static constexpr double AnimationSeconds = 1.0;
    static constexpr double ProblemSeconds = 8.0;
    static constexpr int MenuScene = 0;

    // The chapter whose level panel the menu opens on its next start (0: the title screen). A
    // level sets it when it goes back to the menu; it outlives the scene change on purpose.
    static inline int chapterToOpen = 0;

    void OnCreate() override;
    void OnQuit() override;
    void OnBackground() override;

    // Loads the scene with this scene index at this frame's end.
    void Level(int level);
    // Loads it one second later, so a closing animation or the tips panel can play.
    void WaitforAnim(int level);
    void Quit();

    [[nodiscard]] GData* Data() const { return data; }

private:
    Routine ChangeLevel(int level, double delaySeconds);
    void ShowLoadProblem(const std::string& reason);

    GData* data = nullptr;
};
