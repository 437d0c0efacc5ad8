#include "platform/physics/Collider.h"

#include "platform/core/Lent.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

PhysicsWorld* CurrentWorld() {
    return Lent<PhysicsWorld>::Get();
}

}  // namespace

Collider::~Collider() {
    if (proxy != nullptr)
        proxy->world->Forget(*this);
}

void Collider::SetEnabled(bool value) {
    // A repeated value must not add or remove the collider a second time.
    if (enabled == value)
        return;
    enabled = value;
    // While not live, only the flag is stored and the world is not told.
    if (!IsLive())
        return;
    PhysicsWorld* world = proxy != nullptr ? proxy->world : CurrentWorld();
    if (world == nullptr)
        return;
    if (enabled) {
        world->Add(*this);
    } else {
        world->Remove(*this);
    }
}

void Collider::ShapeChanged() {
    if (proxy != nullptr)
        proxy->world->ShapeChanged(*this);
}

Body* Collider::AttachedBody() const {
    return Object().GetComponentInParent<Body>();
}

void Collider::OnEnable() {
    PhysicsWorld* world = proxy != nullptr ? proxy->world : CurrentWorld();
    if (world != nullptr)
        world->Add(*this);
}

void Collider::OnDisable() {
    if (proxy != nullptr)
        proxy->world->Remove(*this);
}

void Body::OnEnable() {
    if (PhysicsWorld* world = Lent<PhysicsWorld>::Get())
        world->BodiesChanged();
}

void Body::OnDisable() {
    if (PhysicsWorld* world = Lent<PhysicsWorld>::Get())
        world->BodiesChanged();
}
