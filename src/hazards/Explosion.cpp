/*
 * Looks up the object's particle effect once, on the first frame.
 */
#include "hazards/Explosion.h"

#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleEffect.h"

void Explosion::OnFirstFrame() {
    particle = Object().GetComponent<ParticleEffect>();
}
