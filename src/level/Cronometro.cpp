#include "level/Cronometro.h"

#include "level/GameManager.h"
#include "platform/core/EventLog.h"

void Cronometro::OnCreate() {
    checkpointHandles.clear();
    checkpointHandles.reserve(checkpoints.size());
    for (SceneObject* checkpoint : checkpoints) {
        checkpointHandles.push_back(checkpoint != nullptr ? checkpoint->Handle() : ObjectHandle());
    }
}

void Cronometro::OnTouchedByPlayer() {
    CronoMode();
}

void Cronometro::CronoMode() {
    GameManager::levelIncontador = true;
    if (cronometro != nullptr)
        cronometro->SetActive(true);
    if (contador != nullptr)
        contador->SetActive(false);
    for (const ObjectHandle& handle : checkpointHandles) {
        if (SceneObject* checkpoint = handle.Get())
            checkpoint->SetActive(false);
    }
    EventLog::Record("timetrial", "start");
    SceneObject::Destroy(Object());
}
