/*
 * Forwards static calls to the current engine's physics world, with the active scene deciding
 * whether casts see triggers. Without an engine, casts report a miss.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

bool Physics::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, CastHit& hit) {
    if (!Engine::HasCurrent())
        return false;
    Engine& engine = Engine::Current();
    // On a miss the world leaves hit untouched, so read it only after true.
    return engine.Physics().RayCast(origin, direction, maxDistance, engine.ActiveScene().queriesHitTriggers,
                                    hit);
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                         CastHit& hit) {
    if (!Engine::HasCurrent())
        return false;
    Engine& engine = Engine::Current();
    return engine.Physics().SphereCast(origin, radius, direction, maxDistance,
                                       engine.ActiveScene().queriesHitTriggers, hit);
}

// Without an engine the request is dropped, not kept for later.
void Physics::IgnoreContacts(Collider& a, Collider& b, bool ignore) {
    if (Engine::HasCurrent())
        Engine::Current().Physics().IgnoreContacts(a, b, ignore);
}
