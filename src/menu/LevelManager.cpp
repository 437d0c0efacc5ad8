#include "menu/LevelManager.h"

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

void LevelManager::Level(int level) {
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
