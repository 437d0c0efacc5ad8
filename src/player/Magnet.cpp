/*
 * Hands a heart that touches the trigger to Collectable::TriggerMagneto with this object as the
 * target, provided either magnet flag is set.
 */
#include "player/Magnet.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/Collectable.h"
#include "progress/GData.h"

void Magnet::OnTriggerContact(Collider& other) {
    Collectable* heart = other.Object().GetComponent<Collectable>();
    if (heart == nullptr)
        return;
    if (!GData::canUseMagnet && !devMagnet)
        return;
    heart->TriggerMagneto(magnetForce, &Object());
}
