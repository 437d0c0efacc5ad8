#include "level/pruebaboton.h"

#include "leveltable/LevelTable.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "progress/GData.h"

void pruebaboton::OnCreate() {
    scene = &Engine::Current().ActiveScene();
}

void pruebaboton::ActivateDialog() {
    const LevelRow* level = scene != nullptr ? LevelTable::ByScene(scene->Index()) : nullptr;
    if (level != nullptr && LevelTable::IsLastOfItsChapter(*level) &&
        LevelTable::ChapterOf(level->chapter).kissOnAllBlackHearts && GData::AllHeartsCap(level->chapter))
        finalLevel = true;
}

void pruebaboton::BlackHeart() {
    if (finalLevel && kissBut != nullptr)
        kissBut->SetActive(true);
}
