/*
 * Passes contacts from a collider whose object holds a PlayerComponent on to the first
 * IShootObstacle found at or below this object.
 */
#include "hazards/TriggerSpawn.h"

#include "hazards/IShootObstacle.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerComponent.h"

void TriggerSpawn::OnTriggerContact(Collider& other) {
    if (other.Object().GetComponent<PlayerComponent>() == nullptr)
        return;
    auto* launcher = Object().GetComponentInChildren<IShootObstacle>();
    if (launcher == nullptr) {
        // The flag is not cleared here, so repeated entries warn once.
        if (!warnedNoLauncher) {
            Log::Warning("hazards", Object().Path(), ": trigger volume has no launcher; nothing fired");
            warnedNoLauncher = true;
        }
        return;
    }
    launcher->OnTriggerShooter();
}
