#include "menu/LevelManager.h"

#include "level/LevelTable.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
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
    Engine::Current().RequestScene(level);
}

void LevelManager::WaitforAnim(int level) {
    StartRoutine(ChangeLevel(level));
}

void LevelManager::Quit() {
    App::Quit();
}

Routine LevelManager::ChangeLevel(int level) {
    co_await Seconds(AnimationSeconds);
    Engine::Current().RequestScene(level);
}
