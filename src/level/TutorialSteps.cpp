#include "level/TutorialSteps.h"

#include "level/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "player/Detector.h"
#include "player/PlayerComponent.h"
#include "progress/GData.h"

namespace {

// A gate is a ring of wall pieces at one depth: its first piece tells where it stands.
float DepthOf(const SceneObject& wall) {
    const SceneObject* piece = wall.ChildCount() > 0 ? wall.Child(0) : &wall;
    return piece->Position().z;
}

void SetActive(SceneObject* object, bool on) {
    if (object != nullptr && object->IsActiveSelf() != on)
        object->SetActive(on);
}

}  // namespace

void TutorialSteps::OnFirstFrame() {
    if (game != nullptr)
        lastHearts = game->pinkHearts;
    active = !GData::level1Tutorial;
    if (!active) {
        done.fill(true);
        return;
    }
    // Whoever reaches the finish has learnt enough: the steps left are let go.
    if (game != nullptr && game->player != nullptr)
        game->player->finishAction.Add([this] { done.fill(true); });
    for (int i = 0; i < heldWalls && i < static_cast<int>(walls.size()); ++i)
        SetActive(walls[static_cast<std::size_t>(i)], false);
    OnFrame();
}

void TutorialSteps::OnFrame() {
    if (!active)
        return;
    // Once all is done the overlay goes (TutorialDone destroys it), so it is not touched again.
    if (Done()) {
        active = false;
        shown = StepCount;
        return;
    }
    ReadInput();
    if (!done[Steer] && choseLeft && choseRight) {
        done[Steer] = true;
        BringBackHeldWalls();
    }
    WatchWalls();
    CountHearts();
    if (Covered()) {
        Show(StepCount);
        return;
    }
    if (wallNear && !done[Wall]) {
        Show(Wall);
        return;
    }
    Step next = StepCount;
    for (int s = 0; s < StepCount; ++s) {
        if (!done[s]) {
            next = static_cast<Step>(s);
            break;
        }
    }
    // The wall step has nothing to show until a wall is near.
    Show(next == Wall ? StepCount : next);
}

void TutorialSteps::OnPausedFrame() {
    if (!active)
        return;
    done[Pause] = true;
}

bool TutorialSteps::Done() const {
    for (bool d : done) {
        if (!d)
            return false;
    }
    return true;
}

TutorialSteps::Words TutorialSteps::WordsShown() const {
    if (usedTouch && usedKeys)
        return Words::Both;
    if (usedTouch)
        return Words::Touch;
    if (usedKeys)
        return Words::Keys;
    return Input::TouchScreen() ? Words::Touch : Words::Keys;
}

void TutorialSteps::ReadInput() {
    choseLeft = choseLeft || Detector::izquierdaBool;
    choseRight = choseRight || Detector::derechaBool;
    if (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began)
        usedTouch = true;
    for (Key key : {Key::A, Key::D, Key::Left, Key::Right, Key::P, Key::Escape}) {
        if (Input::KeyDown(key))
            usedKeys = true;
    }
}

// Only walls still far enough ahead come back: a wall never appears close in front.
void TutorialSteps::BringBackHeldWalls() {
    if (rig == nullptr)
        return;
    const float at = rig->Position().z;
    for (int i = 0; i < heldWalls && i < static_cast<int>(walls.size()); ++i) {
        SceneObject* wall = walls[static_cast<std::size_t>(i)];
        if (wall != nullptr && DepthOf(*wall) - at >= sightDistance)
            SetActive(wall, true);
    }
}

// The wall step watches the first wall that comes near and is done once the runner is past it.
void TutorialSteps::WatchWalls() {
    wallNear = false;
    if (rig == nullptr || done[Wall])
        return;
    const float at = rig->Position().z;
    if (watchedWall >= 0) {
        const SceneObject* wall = walls[static_cast<std::size_t>(watchedWall)];
        if (wall != nullptr && at > DepthOf(*wall) + 1.0f) {
            done[Wall] = true;
            return;
        }
        // Still to pass, or the runner is back behind it after a respawn.
        if (wall != nullptr && DepthOf(*wall) - at <= wallInView) {
            wallNear = true;
            return;
        }
    }
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const SceneObject* wall = walls[i];
        if (wall == nullptr || !wall->IsActiveSelf())
            continue;
        const float ahead = DepthOf(*wall) - at;
        if (ahead > 0.0f && ahead <= wallInView) {
            wallNear = true;
            watchedWall = static_cast<int>(i);
            return;
        }
    }
}

// Hearts count only while their step is the one to do; a respawn that takes some back does
// not undo those counted.
void TutorialSteps::CountHearts() {
    if (game == nullptr)
        return;
    const int now = game->pinkHearts;
    const bool heartsTurn = done[Steer] && done[Wall] && !done[Hearts];
    if (heartsTurn && now > lastHearts)
        heartsTaken += now - lastHearts;
    lastHearts = now;
    if (heartsTurn && heartsTaken >= heartsToTake)
        done[Hearts] = true;
}

bool TutorialSteps::Covered() const {
    for (const SceneObject* screen : hiddenUnder) {
        if (screen != nullptr && screen->IsActive())
            return true;
    }
    return false;
}

void TutorialSteps::Show(Step step) {
    shown = step;
    const Words words = WordsShown();
    for (std::size_t s = 0; s < steps.size(); ++s) {
        SceneObject* panel = steps[s];
        const bool on = static_cast<int>(s) == step;
        SetActive(panel, on);
        if (!on || panel == nullptr)
            continue;
        SetActive(panel->FindChild("Touch"), words == Words::Touch);
        SetActive(panel->FindChild("Keys"), words == Words::Keys);
        SetActive(panel->FindChild("Both"), words == Words::Both);
    }
    SetActive(arrows, step == Steer);
}
