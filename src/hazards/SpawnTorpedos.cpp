/*
 * Passes a trigger straight to the pool, asking for one projectile at each launch point's position
 * and rotation. Empty slots are skipped.
 */
#include "hazards/SpawnTorpedos.h"

#include "hazards/TorpedoPooler.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void SpawnTorpedos::OnTriggerShooter() {
    ShootTorpedos();
}

void SpawnTorpedos::ShootTorpedos() {
    TorpedoPooler* pool = TorpedoPooler::Instance;
    if (pool == nullptr) {
        Log::Warning("hazards", Object().Path(), ": no projectile pool in the scene; nothing fired");
        return;
    }
    for (SceneObject* point : spawnPoints) {
        if (point == nullptr)
            continue;
        // The result is not needed: a point that gets nothing does not stop the points after it.
        pool->SpawnFromPool(theTag, point->Position(), point->Rotation());
    }
}
