/*
 * Sets finalLevel when ActivateDialog runs in scene 3 with AllHeartsCap1 true; BlackHeart reads it
 * to show kissBut, so it must be called afterwards.
 */
#include "level/pruebaboton.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "progress/GData.h"

void pruebaboton::OnCreate() {
    scene = &Engine::Current().ActiveScene();
}

void pruebaboton::ActivateDialog() {
    if (scene != nullptr && GData::AllHeartsCap1() && scene->Index() == 3)
        finalLevel = true;
}

void pruebaboton::BlackHeart() {
    if (finalLevel && kissBut != nullptr)
        kissBut->SetActive(true);
}
