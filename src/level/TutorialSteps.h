#pragma once

#include <array>
#include <vector>

#include "platform/core/Behaviour.h"

class GameManager;
class SceneObject;

// The steps of level 1's tutorial, each shown until it is done: steer both ways (with arrows
// that turn the way each half sends the runner), pass a first wall (shown as one comes into
// view), take hearts, pause. The walls it holds stay away until the player has chosen both
// sides, so the first wall that can kill comes after that or, for a player who does not, at
// the first wall it does not hold. Each step object shows one of its children "Touch", "Keys"
// or "Both", for the input the player has used (before any, the device's own). Reaching the
// finish lets the steps left go.
class TutorialSteps final : public Behaviour {
public:
    enum Step { Steer, Wall, Hearts, Pause, StepCount };
    enum class Words { Touch, Keys, Both };

    std::vector<SceneObject*> steps;  // steer, wall, hearts, pause
    SceneObject* arrows = nullptr;    // shown with the steer step
    std::vector<SceneObject*> walls;  // the level's gates, nearest first
    int heldWalls = 0;                // the first ones, away until both sides were chosen
    float sightDistance = 40.0f;      // a held wall comes back only when this far ahead or more
    float wallInView = 60.0f;         // the wall step shows when a wall is this near
    int heartsToTake = 3;
    SceneObject* rig = nullptr;  // the player rig
    GameManager* game = nullptr;
    std::vector<SceneObject*> hiddenUnder;  // screens (death, results) that no step shows over

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPausedFrame() override;

    [[nodiscard]] bool Done() const;
    [[nodiscard]] bool IsDone(Step step) const { return done[step]; }
    // The step on screen; StepCount when none is.
    [[nodiscard]] Step Shown() const { return shown; }
    [[nodiscard]] Words WordsShown() const;

private:
    void ReadInput();
    void BringBackHeldWalls();
    void WatchWalls();
    void CountHearts();
    void Show(Step step);
    [[nodiscard]] bool Covered() const;

    std::array<bool, StepCount> done{};
    Step shown = StepCount;
    bool active = false;
    bool choseLeft = false;
    bool choseRight = false;
    bool usedTouch = false;
    bool usedKeys = false;
    bool wallNear = false;
    int watchedWall = -1;
    int heartsTaken = 0;
    int lastHearts = 0;
};
