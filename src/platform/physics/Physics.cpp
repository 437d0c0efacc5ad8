#include "platform/physics/Physics.h"

#include "platform/core/Lent.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

bool Physics::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, CastHit& hit) {
    PhysicsWorld* world = Lent<PhysicsWorld>::Get();
    if (world == nullptr)
        return false;
    return world->RayCast(origin, direction, maxDistance, Runtime::Current().ActiveScene().queriesHitTriggers,
                          hit);
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                         CastHit& hit) {
    PhysicsWorld* world = Lent<PhysicsWorld>::Get();
    if (world == nullptr)
        return false;
    return world->SphereCast(origin, radius, direction, maxDistance,
                             Runtime::Current().ActiveScene().queriesHitTriggers, hit);
}

void Physics::IgnoreContacts(Collider& a, Collider& b, bool ignore) {
    if (PhysicsWorld* world = Lent<PhysicsWorld>::Get())
        world->IgnoreContacts(a, b, ignore);
}
