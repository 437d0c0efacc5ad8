#include "menu/LevelManager.h"

#include "leveltable/LevelTable.h"
#include "menu/MenuScreens.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"

void LevelManager::OnCreate() {
    SceneObject* gm = Object().OwnerScene().Find("GM");
    data = gm != nullptr ? gm->GetComponent<GData>() : nullptr;
    if (data == nullptr) {
        Log::Error("menu", Object().Path(),
                   "#LevelManager: no GData on an object named GM; quitting will not save");
    }
}

void LevelManager::OnQuit() {
    // The magnet is bought once but switched on per session: every start begins with it off.
    GData::canUseMagnet = false;
    if (data != nullptr)
        data->SaveGame();
}

void LevelManager::OnBackground() {
    // The system may end a backgrounded app without a word: save as a quit would.
    if (data != nullptr)
        data->SaveGame();
}

void LevelManager::Level(int level) {
    if (level == MenuScene) {
        const LevelRow* from = LevelTable::ByScene(Engine::Current().ActiveScene().Index());
        chapterToOpen = from != nullptr ? from->chapter : 0;
    }
    StartRoutine(ChangeLevel(level, 0.0));
}

void LevelManager::WaitforAnim(int level) {
    // A second request does not stop the first: the first to come due loads its level.
    StartRoutine(ChangeLevel(level, AnimationSeconds));
}

void LevelManager::Quit() {
    App::Quit();
}

Routine LevelManager::ChangeLevel(int level, double delaySeconds) {
    if (loadProblem != nullptr)
        loadProblem->Object().SetActive(false);
    if (delaySeconds > 0.0)
        co_await Seconds(delaySeconds);
    Engine::Current().RequestScene(level);
    // A scene that loaded has destroyed this one, and this routine with it: still running
    // in the next frame means the level was refused.
    co_await NextFrame();
    ShowLoadProblem(Engine::Current().SceneChangeProblem());
    if (loadProblem == nullptr)
        co_return;
    co_await Seconds(ProblemSeconds);
    loadProblem->Object().SetActive(false);
}

void LevelManager::ShowLoadProblem(const std::string& reason) {
    if (screens != nullptr)
        screens->ShowPrevious();
    if (loadProblem != nullptr) {
        loadProblem->SetText("This level could not be loaded:\n" + reason);
        loadProblem->Object().SetActive(true);
    }
}
