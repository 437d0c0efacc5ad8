#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/LibraryAllocator.h"
#include "platform/physics/Physics.h"

namespace {

using Proxy = Collider::Proxy;

// Longer casts are clamped: the library's sweeps misbehave with infinite end points.
constexpr float MaxCastDistance = 1e6f;
// Deeper than this at a sphere cast's start counts as overlapping; a sphere resting on a
// surface (touching within rounding) still reports it.
constexpr btScalar StartOverlapDepth = 1e-4f;

int MaskFor(int group) {
    switch (group) {
        case BodyTrigger:
            return BodyTrigger | BodySolid | LooseTrigger | LooseSolid;
        case BodySolid:
            return BodyTrigger | LooseTrigger;
        case LooseTrigger:
            return BodyTrigger | BodySolid;
        default:
            return BodyTrigger;
    }
}

int GroupFor(bool hasBody, bool isTrigger) {
    if (hasBody)
        return isTrigger ? BodyTrigger : BodySolid;
    return isTrigger ? LooseTrigger : LooseSolid;
}

Proxy* ProxyOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

Proxy* ProxyOf(const btBroadphaseProxy* handle) {
    return ProxyOf(static_cast<const btCollisionObject*>(handle->m_clientObject));
}

bool Before(const Proxy& a, const Proxy& b) {
    return a.orderKey != b.orderKey ? a.orderKey < b.orderKey : a.serial < b.serial;
}

std::uint64_t OrderKeyOf(const Collider& collider) {
    const SceneObject& object = collider.Object();
    std::uint64_t index = 0;
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == &collider)
            index = i;
    }
    return (object.CreationOrder() << 16) | std::min<std::uint64_t>(index, 0xffff);
}

// A pair of colliders, the earlier one first.
struct PairKey {
    std::uint64_t orderA = 0;
    std::uint64_t orderB = 0;
    std::uint64_t serialA = 0;
    std::uint64_t serialB = 0;
    std::uint32_t slotA = 0;
    std::uint32_t slotB = 0;

    [[nodiscard]] bool Involves(std::uint64_t serial) const { return serialA == serial || serialB == serial; }
    friend bool operator<(const PairKey& x, const PairKey& y) {
        if (x.orderA != y.orderA)
            return x.orderA < y.orderA;
        if (x.orderB != y.orderB)
            return x.orderB < y.orderB;
        if (x.serialA != y.serialA)
            return x.serialA < y.serialA;
        return x.serialB < y.serialB;
    }
    friend bool operator==(const PairKey& x, const PairKey& y) {
        return x.serialA == y.serialA && x.serialB == y.serialB;
    }
};

PairKey MakeKey(const Proxy& a, const Proxy& b) {
    const Proxy& first = Before(a, b) ? a : b;
    const Proxy& second = &first == &a ? b : a;
    return PairKey{first.orderKey, second.orderKey, first.serial, second.serial, first.slot, second.slot};
}

struct IgnoredPair {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend auto operator<=>(const IgnoredPair&, const IgnoredPair&) = default;
};

IgnoredPair MakeIgnored(const Proxy& a, const Proxy& b) {
    return IgnoredPair{std::min(a.serial, b.serial), std::max(a.serial, b.serial)};
}

// Tells the live components of one object, in attachment order. Indexing (not iterators)
// survives a behaviour attaching a component from inside its hook.
void TellObject(SceneObject& object, Collider& other) {
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (component->IsLive())
            component->OnTriggerContact(other);
    }
}

// The deepest point of contact between two objects; positive when apart.
struct DepthCallback final : btCollisionWorld::ContactResultCallback {
    btScalar closest = std::numeric_limits<btScalar>::max();

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        closest = std::min(closest, point.getDistance());
        return 0;
    }
};

bool VisibleToQuery(const btBroadphaseProxy* handle, bool hitTriggers) {
    const Proxy* proxy = ProxyOf(handle);
    if (proxy == nullptr || !proxy->InWorld())
        return false;
    if (!hitTriggers && proxy->IsTrigger())
        return false;
    return proxy->collider->IsEnabled() && proxy->object->IsActive();
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    bool hitTriggers = true;

    RayCallback(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), hitTriggers(triggers) {
        // The default ray test against convex shapes is approximate: against a box it can
        // miss the face by a visible margin.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* handle) const override {
        return VisibleToQuery(handle, hitTriggers);
    }
};

// Collision objects whose broadphase volume meets a box.
struct VolumeCollector final : btDbvt::ICollide {
    std::vector<btCollisionObject*>* found = nullptr;

    void Process(const btDbvtNode* leaf) override {
        const auto* handle = static_cast<const btBroadphaseProxy*>(leaf->data);
        found->push_back(static_cast<btCollisionObject*>(handle->m_clientObject));
    }
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    bool hitTriggers = true;
    const std::vector<const btCollisionObject*>* excluded = nullptr;

    SweepCallback(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* handle) const override {
        if (!VisibleToQuery(handle, hitTriggers))
            return false;
        const auto* object = static_cast<const btCollisionObject*>(handle->m_clientObject);
        return std::find(excluded->begin(), excluded->end(), object) == excluded->end();
    }
};

btVector3 ToBullet(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

// Checks a cast's request; a non-finite number would reach the broadphase's traversal.
bool CastRequest(glm::vec3 origin, glm::vec3 direction, float& maxDistance, glm::vec3& unit) {
    const float length = glm::length(direction);
    if (!std::isfinite(length) || length < 1e-12f || !(maxDistance > 0.0f))
        return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    unit = direction / length;
    maxDistance = std::min(maxDistance, MaxCastDistance);
    return true;
}

}  // namespace

struct PhysicsWorld::Impl {
    // Construction order is the library's: configuration, dispatcher, broadphase, world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    std::vector<std::unique_ptr<Proxy>> slots;  // every proxy, in the world or not
    std::vector<std::uint32_t> freeSlots;
    // The proxies in the collision world, with what the per-step check reads kept in one
    // array: the check runs over every collider, most of which never change.
    struct LiveEntry {
        const SceneObject* object = nullptr;
        const Collider* collider = nullptr;
        Proxy* proxy = nullptr;
        std::uint64_t syncedVersion = 0;
        ShapeValues synced;
        ShapeKind kind = ShapeKind::Box;
    };
    std::vector<LiveEntry> live;
    std::vector<std::size_t> changed;
    std::uint64_t nextSerial = 1;
    std::uint64_t ownersVersion = 1;

    std::vector<PairKey> touching;  // overlapping pairs as of the last step, sorted
    std::vector<PairKey> current;
    std::vector<PairKey> fresh;
    std::vector<IgnoredPair> ignored;  // sorted
    StepStats stats;

    btSphereShape querySphere{0.5f};
    btCollisionObject querySphereObject;
    std::vector<const btCollisionObject*> startOverlaps;
    std::vector<btCollisionObject*> candidates;
    btAlignedObjectArray<const btDbvtNode*> nodeStack;

    // Which colliders the cast sphere overlaps where it starts. The library's own contact test
    // allocates a traversal stack on every call; this keeps one.
    void FindStartOverlaps(const btTransform& at, bool hitTriggers) {
        querySphereObject.setWorldTransform(at);
        btVector3 low;
        btVector3 high;
        querySphere.getAabb(at, low, high);
        const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
        candidates.clear();
        VolumeCollector collector;
        collector.found = &candidates;
        for (btDbvt& tree : broadphase.m_sets)
            tree.collideTVNoStackAlloc(tree.m_root, bounds, nodeStack, collector);
        startOverlaps.clear();
        for (btCollisionObject* candidate : candidates) {
            if (!VisibleToQuery(candidate->getBroadphaseHandle(), hitTriggers))
                continue;
            DepthCallback depth;
            world.contactPairTest(&querySphereObject, candidate, depth);
            if (depth.closest < -StartOverlapDepth)
                startOverlaps.push_back(candidate);
        }
    }

    Impl() {
        touching.reserve(256);
        current.reserve(256);
        fresh.reserve(64);
        live.reserve(1024);
        changed.reserve(1024);
        slots.reserve(1024);
        startOverlaps.reserve(16);
        candidates.reserve(64);
        nodeStack.reserve(128);
        querySphereObject.setCollisionShape(&querySphere);
    }

    ~Impl() {
        for (auto& proxy : slots) {
            if (!proxy)
                continue;
            if (proxy->InWorld())
                world.removeCollisionObject(proxy->body.get());
            proxy->collider->proxy = nullptr;
        }
    }

    Proxy& EnsureProxy(PhysicsWorld& owner, Collider& collider) {
        if (collider.proxy != nullptr)
            return *collider.proxy;
        auto proxy = std::make_unique<Proxy>();
        proxy->world = &owner;
        proxy->collider = &collider;
        proxy->object = &collider.Object();
        if (dynamic_cast<BoxCollider*>(&collider) != nullptr) {
            proxy->kind = ShapeKind::Box;
        } else if (dynamic_cast<SphereCollider*>(&collider) != nullptr) {
            proxy->kind = ShapeKind::Sphere;
        } else if (dynamic_cast<CapsuleCollider*>(&collider) != nullptr) {
            proxy->kind = ShapeKind::Capsule;
        } else {
            proxy->kind = ShapeKind::Mesh;
        }
        proxy->serial = nextSerial++;
        proxy->orderKey = OrderKeyOf(collider);
        proxy->body = std::make_unique<btCollisionObject>();
        proxy->body->setUserPointer(proxy.get());
        if (proxy->kind != ShapeKind::Mesh)
            BuildShape(*proxy);

        if (freeSlots.empty()) {
            proxy->slot = static_cast<std::uint32_t>(slots.size());
            slots.push_back(nullptr);
        } else {
            proxy->slot = freeSlots.back();
            freeSlots.pop_back();
        }
        collider.proxy = proxy.get();
        slots[proxy->slot] = std::move(proxy);
        return *collider.proxy;
    }

    [[nodiscard]] Proxy* Resolve(std::uint32_t slot, std::uint64_t serial) const {
        if (slot >= slots.size() || !slots[slot] || slots[slot]->serial != serial)
            return nullptr;
        return slots[slot].get();
    }

    void RefreshOwner(Proxy& proxy) {
        proxy.owner = proxy.object->GetComponentInParent<Body>();
        proxy.ownersVersion = ownersVersion;
    }

    void Insert(Proxy& proxy) {
        world.addCollisionObject(proxy.body.get(), proxy.group, MaskFor(proxy.group));
    }

    static void SyncOne(Proxy& proxy, const ShapeValues& values) {
        proxy.synced = values;
        proxy.syncedVersion = proxy.object->TransformVersion();
        if (ApplyTransform(proxy, values) || proxy.reportedBadTransform)
            return;
        proxy.reportedBadTransform = true;
        Log::Error("physics", proxy.object->Path(),
                   ": collider placed or sized by a number that is not finite; it stays where it was");
    }

    void Enter(Proxy& proxy) {
        if (proxy.InWorld())
            return;
        if (proxy.kind == ShapeKind::Mesh && MeshSourceChanged(proxy))
            BuildShape(proxy);
        if (!proxy.shape)
            return;
        RefreshOwner(proxy);
        const ShapeValues values = ReadShapeValues(proxy.kind, *proxy.collider);
        SyncOne(proxy, values);
        proxy.group = GroupFor(proxy.owner != nullptr, values.isTrigger);
        Insert(proxy);
        proxy.liveIndex = static_cast<int>(live.size());
        live.push_back(
            LiveEntry{proxy.object, proxy.collider, &proxy, proxy.syncedVersion, proxy.synced, proxy.kind});
    }

    void Leave(Proxy& proxy) {
        if (!proxy.InWorld())
            return;
        world.removeCollisionObject(proxy.body.get());
        const auto index = static_cast<std::size_t>(proxy.liveIndex);
        live[index] = live.back();
        live[index].proxy->liveIndex = static_cast<int>(index);
        live.pop_back();
        proxy.liveIndex = -1;
        // Forgetting the overlap is what makes a return raise a new contact.
        DropTouching(proxy.serial);
    }

    void DropTouching(std::uint64_t serial) {
        std::erase_if(touching, [serial](const PairKey& key) { return key.Involves(serial); });
    }

    // Pushes every changed collider into the collision world. Unchanged ones (the scene's
    // statics) cost a version check and keep their place in the broadphase's resting tree.
    // Shape fields changed in place (a growing radius, a trigger flag) are read only when
    // `readShapes` is set: at each step, not at each query.
    std::uint64_t syncedAnyVersion = 0;
    std::size_t syncedLiveCount = 0;

    int Sync(bool readShapes) {
        // A query right after another, with nothing moved in between, has nothing to sync.
        const std::uint64_t anyVersion = SceneObject::AnyTransformVersion();
        if (!readShapes && anyVersion == syncedAnyVersion && live.size() == syncedLiveCount)
            return 0;
        syncedAnyVersion = anyVersion;
        syncedLiveCount = live.size();
        // Two tight passes rather than one: the checks of many colliders then overlap in
        // memory, which matters far more than the work of each.
        changed.clear();
        const std::size_t count = live.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (live[i].object->TransformVersion() != live[i].syncedVersion)
                changed.push_back(i);
        }
        const std::size_t moved = changed.size();
        if (readShapes) {
            for (std::size_t i = 0; i < count; ++i) {
                const LiveEntry& entry = live[i];
                if (ReadShapeValues(entry.kind, *entry.collider) != entry.synced ||
                    entry.proxy->ownersVersion != ownersVersion) {
                    changed.push_back(i);
                }
            }
        }
        int synced = 0;
        for (std::size_t c = 0; c < changed.size(); ++c) {
            LiveEntry& entry = live[changed[c]];
            // A collider both moved and resized is listed twice; the second visit finds it synced.
            const bool isMoved = c < moved;
            if (!isMoved && entry.object->TransformVersion() != entry.syncedVersion)
                continue;
            Proxy& proxy = *entry.proxy;
            RefreshOwner(proxy);
            const ShapeValues values = ReadShapeValues(entry.kind, *entry.collider);
            const int group = GroupFor(proxy.owner != nullptr, values.isTrigger);
            if (!isMoved && group == proxy.group && values == proxy.synced)
                continue;
            ++synced;
            SyncOne(proxy, values);
            entry.syncedVersion = proxy.syncedVersion;
            entry.synced = values;
            if (group != proxy.group) {
                // The broadphase reads groups only when it pairs a proxy: enter again.
                world.removeCollisionObject(proxy.body.get());
                proxy.group = group;
                Insert(proxy);
            } else {
                world.updateSingleAabb(proxy.body.get());
            }
        }
        return synced;
    }

    [[nodiscard]] bool IsIgnored(const Proxy& a, const Proxy& b) const {
        return std::binary_search(ignored.begin(), ignored.end(), MakeIgnored(a, b));
    }

    [[nodiscard]] bool CanContact(const Proxy& a, const Proxy& b) const {
        if (!a.IsTrigger() && !b.IsTrigger())
            return false;
        if (a.owner == nullptr && b.owner == nullptr)
            return false;
        if (a.owner == b.owner)
            return false;
        return !IsIgnored(a, b);
    }

    [[nodiscard]] static bool StillActive(const Proxy& proxy) {
        return proxy.InWorld() && proxy.collider->IsEnabled() && proxy.collider->IsLive() &&
               proxy.object->IsActive();
    }

    bool Overlapping(Proxy& a, Proxy& b) {
        DepthCallback depth;
        world.contactPairTest(a.body.get(), b.body.get(), depth);
        return depth.closest < 0;
    }

    void Detect() {
        broadphase.calculateOverlappingPairs(&dispatcher);
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        stats.candidatePairs = pairs.size();
        current.clear();
        for (int i = 0; i < pairs.size(); ++i) {
            Proxy* a = ProxyOf(pairs[i].m_pProxy0);
            Proxy* b = ProxyOf(pairs[i].m_pProxy1);
            if (a == nullptr || b == nullptr || !CanContact(*a, *b))
                continue;
            ++stats.testedPairs;
            if (!Overlapping(*a, *b))
                continue;
            current.push_back(MakeKey(*a, *b));
        }
        // The broadphase's pair order follows its internals; contacts follow creation order.
        std::sort(current.begin(), current.end());
        stats.overlappingPairs = static_cast<int>(current.size());
        fresh.clear();
        std::set_difference(current.begin(), current.end(), touching.begin(), touching.end(),
                            std::back_inserter(fresh));
        touching.swap(current);
    }

    void Tell(Proxy& self, Collider& other) {
        SceneObject& object = *self.object;
        TellObject(object, other);
        if (self.owner != nullptr && &self.owner->Object() != &object && self.owner->Object().IsActive()) {
            TellObject(self.owner->Object(), other);
        }
    }

    // Each contact is checked again just before it is told: an earlier one in this step may
    // have disabled a collider, deactivated an object or ignored the pair.
    void Dispatch() {
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const PairKey key = fresh[i];
            Proxy* a = Resolve(key.slotA, key.serialA);
            Proxy* b = Resolve(key.slotB, key.serialB);
            if (a == nullptr || b == nullptr || !StillActive(*a) || !StillActive(*b))
                continue;
            if (IsIgnored(*a, *b) || !std::binary_search(touching.begin(), touching.end(), key))
                continue;
            ++stats.contactsTold;
            Collider& first = *a->collider;
            Collider& second = *b->collider;
            Tell(*a, second);
            Tell(*b, first);
        }
        fresh.clear();
    }
};

PhysicsWorld::PhysicsWorld() : impl((InstallLibraryAllocator(), std::make_unique<Impl>())) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(Scene& /*scene*/) {
    impl->stats = StepStats{};
    impl->stats.syncedColliders = impl->Sync(true);
    impl->Detect();
    impl->Dispatch();
}

bool PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, bool hitTriggers,
                           CastHit& hit) {
    glm::vec3 unit;
    if (!CastRequest(origin, direction, maxDistance, unit))
        return false;
    impl->Sync(false);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * maxDistance);
    RayCallback callback(from, to, hitTriggers);
    impl->world.rayTest(from, to, callback);
    Proxy* proxy = ProxyOf(callback.m_collisionObject);
    if (proxy == nullptr)
        return false;
    hit.collider = proxy->collider;
    hit.object = proxy->owner != nullptr ? &proxy->owner->Object() : proxy->object;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

bool PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                              bool hitTriggers, CastHit& hit) {
    glm::vec3 unit;
    if (!(radius > 0.0f) || !std::isfinite(radius) || !CastRequest(origin, direction, maxDistance, unit))
        return false;
    impl->Sync(false);
    impl->querySphere.setUnscaledRadius(radius);
    btTransform from;
    from.setIdentity();
    from.setOrigin(ToBullet(origin));
    btTransform to = from;
    to.setOrigin(ToBullet(origin + unit * maxDistance));

    // A sweep that starts inside a collider reports it at distance zero when moving into it
    // and not at all when moving out; neither is a hit ahead, so such colliders are left out.
    impl->FindStartOverlaps(from, hitTriggers);

    SweepCallback callback(from.getOrigin(), to.getOrigin());
    callback.hitTriggers = hitTriggers;
    callback.excluded = &impl->startOverlaps;
    impl->world.convexSweepTest(&impl->querySphere, from, to, callback);
    Proxy* proxy = ProxyOf(callback.m_hitCollisionObject);
    if (proxy == nullptr || !callback.hasHit())
        return false;
    hit.collider = proxy->collider;
    hit.object = proxy->owner != nullptr ? &proxy->owner->Object() : proxy->object;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

void PhysicsWorld::IgnoreContacts(Collider& a, Collider& b, bool ignore) {
    if (&a == &b)
        return;
    Proxy& first = impl->EnsureProxy(*this, a);
    Proxy& second = impl->EnsureProxy(*this, b);
    const IgnoredPair pair = MakeIgnored(first, second);
    auto& ignored = impl->ignored;
    const auto at = std::lower_bound(ignored.begin(), ignored.end(), pair);
    const bool present = at != ignored.end() && *at == pair;
    if (ignore) {
        // Asked twice, it stays one entry, so one restore clears it.
        if (!present)
            ignored.insert(at, pair);
        const PairKey key = MakeKey(first, second);
        std::erase(impl->touching, key);
    } else if (present) {
        ignored.erase(at);
    }
}

bool PhysicsWorld::AreContactsIgnored(const Collider& a, const Collider& b) const {
    if (a.proxy == nullptr || b.proxy == nullptr)
        return false;
    return impl->IsIgnored(*a.proxy, *b.proxy);
}

void PhysicsWorld::Add(Collider& collider) {
    if (!collider.IsEnabled() || !collider.IsLive())
        return;
    impl->Enter(impl->EnsureProxy(*this, collider));
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.proxy != nullptr)
        impl->Leave(*collider.proxy);
}

void PhysicsWorld::Forget(Collider& collider) {
    Proxy* proxy = collider.proxy;
    if (proxy == nullptr)
        return;
    impl->Leave(*proxy);
    const std::uint64_t serial = proxy->serial;
    std::erase_if(impl->ignored,
                  [serial](const IgnoredPair& p) { return p.low == serial || p.high == serial; });
    collider.proxy = nullptr;
    impl->freeSlots.push_back(proxy->slot);
    impl->slots[proxy->slot].reset();
}

void PhysicsWorld::BodiesChanged() {
    ++impl->ownersVersion;
}

const PhysicsWorld::StepStats& PhysicsWorld::LastStep() const {
    return impl->stats;
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl->live.size());
}
