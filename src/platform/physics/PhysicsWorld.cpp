#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/LibraryAllocator.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RoundedShape.h"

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

bool VisibleToQuery(const Proxy& proxy, bool hitTriggers) {
    if (!proxy.InWorld())
        return false;
    if (!hitTriggers && proxy.IsTrigger())
        return false;
    return proxy.collider->IsEnabled() && proxy.object->IsActive();
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
        // The default ray test against convex shapes is approximate: against a box it can
        // miss the face by a visible margin.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
};

// Leaves of the world's trees whose volume meets a box or a swept box.
struct LeafCollector final : btDbvt::ICollide {
    std::vector<Proxy*>* found = nullptr;

    void Process(const btDbvtNode* leaf) override { found->push_back(static_cast<Proxy*>(leaf->data)); }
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

// The library's general cast stops within a millimetre of a surface and treats a start that
// close as touching; casts that start nearer than this to a shape are left to it, so the exact
// tests decide only where both agree on what is a start and what is a hit.
constexpr double ExactStartGap = 0.01;
// That general cast reports a hit wherever it comes within this of a surface (a ray ending or
// passing that close): the exact tests count the same hits, placed on the surface where they
// reach it.
constexpr btScalar LibraryTouchBand = 0.001f;

// Where a point going from `from` to `to` first touches the shape swollen by `extra`, counted
// as the library's cast counts it.
bool ExactTouch(const RoundedShape& shape, btScalar extra, const btVector3& from, const btVector3& to,
                btScalar& fraction) {
    double touch = 0;
    if (!FirstTouch(shape, extra + LibraryTouchBand, from, to, touch))
        return false;
    double surface = 0;
    if (FirstTouch(shape, extra, from, to, surface))
        touch = surface;
    // A touch right at the end is a hit, and a hit is a fraction below one.
    fraction = std::min(static_cast<btScalar>(touch), std::nextafter(btScalar(1), btScalar(0)));
    return true;
}

// A cast's tree walk: the ray as the library's walk takes it (origin, inverse direction, signs,
// length, and the box swept along it), and a box holding all of it.
struct SweptCast {
    btVector3 from;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar length;
    btVector3 low;
    btVector3 high;
    btVector3 sweptLow;
    btVector3 sweptHigh;
};
// How much larger than the cast's swept box the walk's first test is, so rounding never
// makes it drop a node the ray test would keep.
constexpr btScalar SweptBoxSlack = 1e-3f;
// Room for the tree walk's pending nodes; a deeper tree grows it once.
constexpr std::size_t CastStackStart = 128;

// Pairing volumes reach this far past the shape, so two shapes that touch always pair.
constexpr btScalar PairingSlack = 0.02f;
// A loose collider's leaf is this much larger than its shape, so small moves keep the leaf.
constexpr btScalar LeafMargin = 0.05f;
// A batch of new colliders this large against the tree rebuilds the tree; smaller ones are
// worked in a few leaves at a time.
constexpr int RebuildShare = 4;
constexpr int RebuildMinimum = 64;
// A rebuild splits top-down down to groups this small: the library's default of 128 merges
// groups of that size bottom-up, which at a level's load is a hitch of tens of milliseconds.
constexpr int RebuildLeafThreshold = 16;
// A collider without a body that stood still this many steps joins the standing tree again.
constexpr int StillSteps = 25;
// A moving leaf reaches this many of its last moves ahead, so steady motion keeps its leaf
// for many steps: a shot or the runner re-enters its tree a few times a second, not each step.
constexpr btScalar MoveLookahead = 40.0f;
// Moving leaves put in again each step to keep that tree tight (each a remove and an insert).
// One for each this many moving leaves, up to that most: a few shots need fewer.
constexpr int MovingReinsertsPerStep = 4;
constexpr int MovingLeavesPerReinsert = 50;
// A move longer than this is a jump (a shot sent back to its start), no motion to look ahead along.
constexpr btScalar MaxMove = 0.5f;

btDbvtVolume PairingVolume(const Proxy& proxy) {
    btVector3 low;
    btVector3 high;
    proxy.shape->getAabb(proxy.body->getWorldTransform(), low, high);
    const btVector3 slack(PairingSlack, PairingSlack, PairingSlack);
    return btDbvtVolume::FromMM(low - slack, high + slack);
}

bool GroupsMeet(const Proxy& a, const Proxy& b) {
    return (MaskFor(a.group) & b.group) != 0;
}

}  // namespace

// Colliders live in three trees: without a body and standing still (the level), without a
// body and moving (shots, pick-ups in flight), and with a body. Moving a collider touches
// only the small trees. Pairing follows what can meet: a contact needs a body, so only
// colliders with a body look for partners, in the two trees without one and among other
// bodies' colliders; the level's standing colliders never look at each other. Casts walk
// all three trees and test what they find in creation order, so ties do not depend on the
// trees' shapes. The collision library does the exact tests only.
struct PhysicsWorld::Impl final : TransformWatcher {
    // Construction order is the library's: configuration, dispatcher, broadphase, world. The
    // world holds no objects; it lends its exact tests and their settings.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    std::vector<std::unique_ptr<Proxy>> slots;  // every proxy, in the world or not
    std::vector<std::uint32_t> freeSlots;
    // The proxies in the collision world, with what the per-step shape check reads kept in
    // one array: the check runs over every collider, most of which never change.
    struct LiveEntry {
        const Collider* collider = nullptr;
        Proxy* proxy = nullptr;
        ShapeValues synced;
        ShapeKind kind = ShapeKind::Box;
    };
    std::vector<LiveEntry> live;
    std::uint64_t nextSerial = 1;
    std::uint64_t ownersVersion = 1;
    std::uint64_t syncedOwnersVersion = 0;

    // Objects with colliders in the world, told when they move.
    struct WatchedObject {
        SceneObject* object = nullptr;
        Proxy* firstProxy = nullptr;
    };
    std::vector<WatchedObject> watched;
    std::vector<std::uint32_t> freeWatched;
    std::vector<std::uint32_t> moved;  // watched objects moved since the last sync
    struct ProxyRef {
        std::uint32_t slot = 0;
        std::uint64_t serial = 0;
    };
    std::vector<ProxyRef> reshaped;  // colliders whose fields changed, for the next step

    btDbvt standing;
    btDbvt moving;
    btDbvt bodies;
    std::vector<Proxy*> bodyProxies;
    std::vector<Proxy*> movingProxies;
    std::vector<btDbvtNode*> refit;  // leaves changed in place since the last refit
    // Standing colliders that joined since the last sync, not yet in their tree: a level's
    // rows of triggers join in order along the axis, and put in one by one in that order
    // they would make a chain that every later insertion walks down.
    std::vector<Proxy*> joining;
    int insertedSinceRebuild = 0;
    int stepCount = 0;

    std::vector<PairKey> touching;  // overlapping pairs as of the last step, sorted
    std::vector<PairKey> current;
    std::vector<PairKey> fresh;
    std::vector<IgnoredPair> ignored;  // sorted
    StepStats stats;

    // Scratch for pairing, kept to allocate nothing once warm.
    std::vector<Proxy*> partners;
    std::vector<btDbvtVolume> bodyVolumes;
    struct BodyRun {
        std::size_t first = 0;
        std::size_t count = 0;
        btDbvtVolume bounds;
    };
    std::vector<std::size_t> bodyOrder;
    std::vector<BodyRun> bodyRuns;

    bool exactShapeTests = true;
    btSphereShape querySphere{0.5f};
    btCollisionObject querySphereObject;
    std::vector<const Proxy*> startOverlaps;
    std::vector<Proxy*> candidates;
    btAlignedObjectArray<const btDbvtNode*> nodeStack;
    std::vector<const btDbvtNode*> castStack;

    [[nodiscard]] bool StartsInside(const Proxy& proxy) const {
        return std::find(startOverlaps.begin(), startOverlaps.end(), &proxy) != startOverlaps.end();
    }

    // Which colliders the cast sphere overlaps where it starts. The library's own contact test
    // allocates a traversal stack on every call; this keeps one.
    void FindStartOverlaps(const btTransform& at, bool hitTriggers) {
        querySphereObject.setWorldTransform(at);
        btVector3 low;
        btVector3 high;
        querySphere.getAabb(at, low, high);
        const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
        candidates.clear();
        LeafCollector collector;
        collector.found = &candidates;
        for (btDbvt* tree : {&standing, &moving, &bodies})
            tree->collideTVNoStackAlloc(tree->m_root, bounds, nodeStack, collector);
        startOverlaps.clear();
        const btScalar radius = querySphere.getRadius();
        for (Proxy* candidate : candidates) {
            Place(*candidate);
            if (!VisibleToQuery(*candidate, hitTriggers))
                continue;
            RoundedShape shape;
            if (exactShapeTests && ReadRoundedShape(*candidate, shape)) {
                const double gap = GapTo(shape, at.getOrigin()) - radius;
                if (gap < -ExactStartGap) {
                    startOverlaps.push_back(candidate);
                    continue;
                }
                if (gap > ExactStartGap)
                    continue;
            }
            DepthCallback depth;
            world.contactPairTest(&querySphereObject, candidate->body.get(), depth);
            if (depth.closest < -StartOverlapDepth)
                startOverlaps.push_back(candidate);
        }
    }

    // The leaves under `root` whose volume the swept cast meets, as the library's ray walk
    // finds them. A node whose box misses the cast's swept box cannot hold such a leaf, and
    // that test is a few comparisons; only leaves get the ray test. A parent's box holds its
    // children's, so this finds every leaf the library's walk, which ray-tests each parent,
    // would find, and the leaf tests are the same.
    void CollectSwept(const btDbvtNode* root, const SweptCast& cast) {
        if (root == nullptr)
            return;
        if (castStack.size() < CastStackStart)
            castStack.resize(CastStackStart);
        std::size_t depth = 0;
        castStack[depth++] = root;
        while (depth > 0) {
            const btDbvtNode* node = castStack[--depth];
            const btVector3& mins = node->volume.Mins();
            const btVector3& maxs = node->volume.Maxs();
            if (mins.x() > cast.sweptHigh.x() || mins.y() > cast.sweptHigh.y() ||
                mins.z() > cast.sweptHigh.z() || maxs.x() < cast.sweptLow.x() ||
                maxs.y() < cast.sweptLow.y() || maxs.z() < cast.sweptLow.z())
                continue;
            if (node->isinternal()) {
                if (depth + 2 > castStack.size())
                    castStack.resize(castStack.size() * 2);
                castStack[depth++] = node->childs[0];
                castStack[depth++] = node->childs[1];
                continue;
            }
            const btVector3 bounds[2] = {mins - cast.high, maxs - cast.low};
            btScalar entry = 0;
            if (btRayAabb2(cast.from, cast.inverse, cast.signs, bounds, entry, 0, cast.length))
                candidates.push_back(static_cast<Proxy*>(node->data));
        }
    }

    // The colliders whose boxes meet the segment, widened by a box around it (a swept
    // shape's), in a fixed order.
    void CollectAlong(const btVector3& from, const btVector3& to, const btVector3& low,
                      const btVector3& high) {
        candidates.clear();
        btVector3 direction = to - from;
        direction.normalize();
        btVector3 inverse;
        unsigned int signs[3];
        for (int axis = 0; axis < 3; ++axis) {
            inverse[axis] =
                direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
            signs[axis] = inverse[axis] < 0 ? 1u : 0u;
        }
        const btScalar length = direction.dot(to - from);
        // The swept box of the whole cast, a little larger than rounding could make it: a node
        // outside it cannot pass the ray test, and this test is a few comparisons.
        btVector3 sweptLow = from;
        btVector3 sweptHigh = from;
        sweptLow.setMin(to);
        sweptHigh.setMax(to);
        const btVector3 farLow = sweptLow.absolute();
        const btVector3 farHigh = sweptHigh.absolute();
        const btScalar far = std::max(farLow[farLow.maxAxis()], farHigh[farHigh.maxAxis()]);
        const btScalar slack = SweptBoxSlack + far * 1e-5f;
        const SweptCast cast{from,
                             inverse,
                             {signs[0], signs[1], signs[2]},
                             length,
                             low,
                             high,
                             sweptLow + low - btVector3(slack, slack, slack),
                             sweptHigh + high + btVector3(slack, slack, slack)};
        // Bodies, then what moves, then what stands: at equal distance the nearer to the
        // action wins; within a tree, the earlier created.
        for (btDbvt* tree : {&bodies, &moving, &standing}) {
            const auto first = static_cast<std::ptrdiff_t>(candidates.size());
            CollectSwept(tree->m_root, cast);
            for (auto at = candidates.begin() + first; at != candidates.end(); ++at)
                Place(**at);
            // Leaves are loose; the shape's own box is checked before the costly exact test.
            const auto kept =
                std::remove_if(candidates.begin() + first, candidates.end(), [&](const Proxy* proxy) {
                    btVector3 bounds[2] = {proxy->bounds.Mins() - high, proxy->bounds.Maxs() - low};
                    btScalar entry = 0;
                    return !btRayAabb2(from, inverse, signs, bounds, entry, 0, length);
                });
            candidates.erase(kept, candidates.end());
            std::sort(candidates.begin() + first, candidates.end(),
                      [](const Proxy* x, const Proxy* y) { return Before(*x, *y); });
        }
    }

    Impl() {
        // Pairs are found here, not by the broadphase: moving a proxy must not walk its trees.
        broadphase.m_deferedcollide = true;
        touching.reserve(256);
        current.reserve(256);
        fresh.reserve(64);
        live.reserve(1024);
        slots.reserve(1024);
        watched.reserve(1024);
        freeWatched.reserve(1024);
        freeSlots.reserve(1024);
        moved.reserve(1024);
        reshaped.reserve(64);
        bodyProxies.reserve(16);
        partners.reserve(256);
        movingProxies.reserve(256);
        refit.reserve(256);
        bodyVolumes.reserve(16);
        bodyOrder.reserve(16);
        bodyRuns.reserve(16);
        startOverlaps.reserve(16);
        candidates.reserve(1024);  // a cast through a crowd of shots meets hundreds of leaves
        nodeStack.reserve(128);
        castStack.resize(CastStackStart);
        querySphereObject.setCollisionShape(&querySphere);
    }

    ~Impl() override {
        for (auto& proxy : slots) {
            if (proxy)
                proxy->collider->proxy = nullptr;
        }
        for (WatchedObject& entry : watched) {
            if (entry.object != nullptr)
                entry.object->SetTransformWatcher(nullptr, 0);
        }
    }

    void TransformChanged(std::uint32_t slot) override { moved.push_back(slot); }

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

    void Watch(Proxy& proxy) {
        SceneObject& object = *proxy.object;
        std::uint32_t slot = object.WatchSlot();
        if (object.Watcher() != this) {
            if (freeWatched.empty()) {
                slot = static_cast<std::uint32_t>(watched.size());
                watched.emplace_back();
            } else {
                slot = freeWatched.back();
                freeWatched.pop_back();
            }
            watched[slot].object = &object;
            object.SetTransformWatcher(this, slot);
        }
        proxy.watchSlot = slot;
        WatchedObject& entry = watched[slot];
        proxy.previousOnObject = nullptr;
        proxy.nextOnObject = entry.firstProxy;
        if (entry.firstProxy != nullptr)
            entry.firstProxy->previousOnObject = &proxy;
        entry.firstProxy = &proxy;
    }

    void Unwatch(Proxy& proxy) {
        WatchedObject& entry = watched[proxy.watchSlot];
        if (proxy.previousOnObject != nullptr) {
            proxy.previousOnObject->nextOnObject = proxy.nextOnObject;
        } else {
            entry.firstProxy = proxy.nextOnObject;
        }
        if (proxy.nextOnObject != nullptr)
            proxy.nextOnObject->previousOnObject = proxy.previousOnObject;
        proxy.previousOnObject = nullptr;
        proxy.nextOnObject = nullptr;
        if (entry.firstProxy != nullptr)
            return;
        entry.object->SetTransformWatcher(nullptr, 0);
        entry.object = nullptr;
        freeWatched.push_back(proxy.watchSlot);
    }

    void JoinPairing(Proxy& proxy) {
        Place(proxy);
        proxy.bounds = PairingVolume(proxy);
        btDbvtVolume volume = proxy.bounds;
        volume.Expand(btVector3(LeafMargin, LeafMargin, LeafMargin));
        if (proxy.owner != nullptr) {
            proxy.bodyIndex = static_cast<int>(bodyProxies.size());
            bodyProxies.push_back(&proxy);
            KeepRoomToRefit();
            proxy.leaf = bodies.insert(volume, &proxy);
            proxy.tree = &bodies;
        } else {
            proxy.tree = &standing;
            joining.push_back(&proxy);
        }
    }

    // The joining colliders go in spread across their row (in bit-reversed order), so the
    // tree grows balanced and each insertion walks only its depth.
    void InsertJoining() {
        if (joining.empty())
            return;
        const std::size_t count = joining.size();
        int bits = 0;
        while ((std::size_t{1} << bits) < count)
            ++bits;
        for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
            std::size_t spread = 0;
            for (int bit = 0; bit < bits; ++bit)
                spread |= ((i >> bit) & 1u) << (bits - 1 - bit);
            if (spread >= count)
                continue;
            Proxy& proxy = *joining[spread];
            btDbvtVolume volume = proxy.bounds;
            volume.Expand(btVector3(LeafMargin, LeafMargin, LeafMargin));
            proxy.leaf = standing.insert(volume, &proxy);
        }
        joining.clear();
    }

    void LeavePairing(Proxy& proxy) {
        InsertJoining();
        Refit();
        if (proxy.bodyIndex >= 0) {
            const auto index = static_cast<std::size_t>(proxy.bodyIndex);
            bodyProxies.erase(bodyProxies.begin() + static_cast<std::ptrdiff_t>(index));
            for (std::size_t i = index; i < bodyProxies.size(); ++i)
                bodyProxies[i]->bodyIndex = static_cast<int>(i);
            proxy.bodyIndex = -1;
        }
        if (proxy.movingIndex >= 0)
            DropMoving(proxy);
        if (proxy.leaf != nullptr) {
            proxy.tree->remove(proxy.leaf);
            proxy.leaf = nullptr;
            proxy.tree = nullptr;
        }
    }

    void DropMoving(Proxy& proxy) {
        const auto index = static_cast<std::size_t>(proxy.movingIndex);
        movingProxies[index] = movingProxies.back();
        movingProxies[index]->movingIndex = static_cast<int>(index);
        movingProxies.pop_back();
        proxy.movingIndex = -1;
    }

    void MovePairing(Proxy& proxy) {
        InsertJoining();
        const btVector3 before = proxy.bounds.Center();
        proxy.bounds = PairingVolume(proxy);
        btDbvtVolume volume = proxy.bounds;
        proxy.lastMovedStep = stepCount;
        if (proxy.tree == &standing) {
            standing.remove(proxy.leaf);
            volume.Expand(btVector3(LeafMargin, LeafMargin, LeafMargin));
            proxy.leaf = moving.insert(volume, &proxy);
            proxy.tree = &moving;
            proxy.movingIndex = static_cast<int>(movingProxies.size());
            movingProxies.push_back(&proxy);
            KeepRoomToRefit();
            return;
        }
        if (proxy.leaf->volume.Contain(volume))
            return;
        MoveLeaf(proxy, volume, volume.Center() - before);
    }

    // A moving leaf that no longer holds its collider's box `volume`, moved by `travel` since
    // the box it was made for.
    void MoveLeaf(Proxy& proxy, btDbvtVolume volume, const btVector3& travel) {
        volume.Expand(btVector3(LeafMargin, LeafMargin, LeafMargin));
        if (travel.length2() > MaxMove * MaxMove) {
            // A jump: the leaf goes where it now belongs in the tree.
            proxy.tree->update(proxy.leaf, volume);
            return;
        }
        // Steady motion: the leaf keeps its place and grows along the way it goes; its
        // parents are refitted once, after the whole sync.
        volume.SignedExpand(travel * MoveLookahead);
        proxy.leaf->volume = volume;
        refit.push_back(proxy.leaf);
    }

    // Every moving leaf may change in place twice in one sync (a move and a new shape): the
    // list grows when the movers do, never in a step of steady play.
    void KeepRoomToRefit() {
        const std::size_t most = 2 * (movingProxies.size() + bodyProxies.size());
        if (refit.capacity() < most)
            refit.reserve(2 * most);
    }

    // The parents of leaves that changed in place are merged again from their children, up
    // to where nothing changes; a leaf shared by two paths is walked once per path.
    void Refit() {
        for (btDbvtNode* node : refit) {
            for (btDbvtNode* parent = node->parent; parent != nullptr; parent = parent->parent) {
                btDbvtVolume merged;
                Merge(parent->childs[0]->volume, parent->childs[1]->volume, merged);
                if (!NotEqual(merged, parent->volume))
                    break;
                parent->volume = merged;
            }
        }
        refit.clear();
    }

    // Colliders that stopped moving go back to the standing tree, so the moving one stays small.
    // Leaves refitted in place keep the places they were put in; a few are put in again each
    // step, so the tree keeps up with how the shots spread.
    void SettleStill() {
        const int movers = static_cast<int>(movingProxies.size());
        moving.optimizeIncremental(std::min(
            MovingReinsertsPerStep, (movers + MovingLeavesPerReinsert - 1) / MovingLeavesPerReinsert));
        for (std::size_t i = 0; i < movingProxies.size();) {
            Proxy& proxy = *movingProxies[i];
            if (stepCount - proxy.lastMovedStep < StillSteps) {
                ++i;
                continue;
            }
            DropMoving(proxy);
            Place(proxy);
            moving.remove(proxy.leaf);
            btDbvtVolume volume = proxy.bounds;
            volume.Expand(btVector3(LeafMargin, LeafMargin, LeafMargin));
            proxy.leaf = standing.insert(volume, &proxy);
            proxy.tree = &standing;
            ++insertedSinceRebuild;
        }
    }

    static void SyncOne(Proxy& proxy, const ShapeValues& values) {
        proxy.posePending = false;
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
        proxy.owner = proxy.object->GetComponentInParent<Body>();
        proxy.ownersVersion = ownersVersion;
        const ShapeValues values = ReadShapeValues(proxy.kind, *proxy.collider);
        SyncOne(proxy, values);
        proxy.group = GroupFor(proxy.owner != nullptr, values.isTrigger);
        proxy.liveIndex = static_cast<int>(live.size());
        live.push_back(LiveEntry{proxy.collider, &proxy, proxy.synced, proxy.kind});
        Watch(proxy);
        JoinPairing(proxy);
        ++insertedSinceRebuild;
    }

    void Leave(Proxy& proxy) {
        if (!proxy.InWorld())
            return;
        LeavePairing(proxy);
        Unwatch(proxy);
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

    void Push(Proxy& proxy, const ShapeValues& values) {
        SyncOne(proxy, values);
        live[static_cast<std::size_t>(proxy.liveIndex)].synced = values;
        proxy.group = GroupFor(proxy.owner != nullptr, values.isTrigger);
        MovePairing(proxy);
        KnowReach(proxy);
    }

    // How far the shape reaches from its object's position, whatever the rotation: known for
    // shapes on objects without a parent, whose position is their own.
    static void KnowReach(Proxy& proxy) {
        const SceneObject& object = *proxy.object;
        proxy.reachKnown = false;
        if (object.Parent() != nullptr || proxy.kind == ShapeKind::Mesh || !proxy.shape)
            return;
        const btTransform& at = proxy.body->getWorldTransform();
        const glm::vec3 position = object.LocalPosition();
        proxy.lastPosition = position;
        btScalar around = 0;
        if (proxy.kind == ShapeKind::Box) {
            const auto& box = static_cast<const btBoxShape&>(*proxy.shape);
            around = box.getHalfExtentsWithMargin().length();
        } else if (proxy.kind == ShapeKind::Sphere) {
            around = static_cast<const btSphereShape&>(*proxy.shape).getRadius();
        } else {
            const auto& capsule = static_cast<const btCapsuleShape&>(*proxy.shape);
            around = capsule.getHalfHeight() + capsule.getRadius();
        }
        const btScalar offset = (at.getOrigin() - ToBullet(position)).length();
        // Rounding of a rotated offset, and of positions far along a level.
        const btScalar far = std::max({std::abs(position.x), std::abs(position.y), std::abs(position.z)});
        proxy.reach = offset + around + PairingSlack + 0.01f + far * 1e-6f;
        proxy.reachScale = object.LocalScale();
        proxy.reachKnown = true;
    }

    [[nodiscard]] bool CanDefer(const Proxy& proxy, const ShapeValues& values) const {
        if (proxy.tree != &moving || !proxy.reachKnown || !(values == proxy.synced))
            return false;
        return CanDeferMove(proxy);
    }

    // A shot on no parent, at its reach's scale, placed by finite numbers.
    [[nodiscard]] static bool CanDeferMove(const Proxy& proxy) {
        const SceneObject& object = *proxy.object;
        if (object.Parent() != nullptr)
            return false;
        const glm::vec3 scale = object.LocalScale();
        if (std::memcmp(&scale, &proxy.reachScale, sizeof scale) != 0)
            return false;
        const glm::vec3 p = object.LocalPosition();
        const glm::quat r = object.LocalRotation();
        // Zero times a finite number is zero; times an infinity or a NaN it is a NaN.
        const float probe =
            p.x * 0.0f + p.y * 0.0f + p.z * 0.0f + r.x * 0.0f + r.y * 0.0f + r.z * 0.0f + r.w * 0.0f;
        return probe == 0.0f;
    }

    void DeferPose(Proxy& proxy) {
        const SceneObject& object = *proxy.object;
        proxy.syncedVersion = object.TransformVersion();
        proxy.posePending = true;
        proxy.lastMovedStep = stepCount;
        const glm::vec3 position = object.LocalPosition();
        const glm::vec3 last = proxy.lastPosition;
        proxy.lastPosition = position;
        // The box about the position that holds the shape at any rotation, still inside the
        // leaf: nothing to do (the same sums as the library's box from centre and radius).
        const btScalar reach = proxy.reach;
        const btVector3& mins = proxy.leaf->volume.Mins();
        const btVector3& maxs = proxy.leaf->volume.Maxs();
        if (mins.x() <= position.x - reach && mins.y() <= position.y - reach &&
            mins.z() <= position.z - reach && maxs.x() >= position.x + reach &&
            maxs.y() >= position.y + reach && maxs.z() >= position.z + reach)
            return;
        MoveLeaf(proxy, btDbvtVolume::FromCR(ToBullet(position), reach), ToBullet(position - last));
    }

    // Places a shot whose move was only noted, before anything reads its shape.
    static void Place(Proxy& proxy) {
        if (!proxy.posePending)
            return;
        proxy.posePending = false;
        SyncOne(proxy, proxy.synced);
        proxy.bounds = PairingVolume(proxy);
    }

    // A body came or went, or the hierarchy changed: every collider's body is looked up again.
    void RefreshOwners() {
        syncedOwnersVersion = ownersVersion;
        for (const LiveEntry& entry : live) {
            Proxy& proxy = *entry.proxy;
            proxy.ownersVersion = ownersVersion;
            Body* owner = proxy.object->GetComponentInParent<Body>();
            if (owner == proxy.owner)
                continue;
            LeavePairing(proxy);
            proxy.owner = owner;
            proxy.group = GroupFor(owner != nullptr, proxy.synced.isTrigger);
            JoinPairing(proxy);
        }
    }

    // Big batches of new colliders (a level starting) rebuild the trees; a few at a time are
    // worked in by re-inserting as many leaves.
    void TidyTrees() {
        if (insertedSinceRebuild == 0)
            return;
        const int leaves = static_cast<int>(live.size());
        if (leaves >= RebuildMinimum && insertedSinceRebuild * RebuildShare >= leaves) {
            standing.optimizeTopDown(RebuildLeafThreshold);
        } else {
            standing.optimizeIncremental(insertedSinceRebuild);
        }
        insertedSinceRebuild = 0;
    }

    // Pushes what moved into the collision world: the objects that told of a move since the
    // last sync, nothing else. Shape fields changed in place (a growing radius, a trigger
    // flag) are plain fields, so they are compared only when `readShapes` is set: at each
    // step, not at each query.
    int Sync(bool readShapes) {
        InsertJoining();
        if (syncedOwnersVersion != ownersVersion)
            RefreshOwners();
        int synced = 0;
        for (std::size_t m = 0; m < moved.size(); ++m) {
            WatchedObject& entry = watched[moved[m]];
            if (entry.object == nullptr)
                continue;
            entry.object->RearmTransformWatch();
            for (Proxy* proxy = entry.firstProxy; proxy != nullptr; proxy = proxy->nextOnObject) {
                if (proxy->syncedVersion == proxy->object->TransformVersion())
                    continue;
                ++synced;
                // Most moves are a shot's, with its shape as it was: only noted.
                const ShapeValues values = ReadShapeValues(proxy->kind, *proxy->collider);
                if (CanDefer(*proxy, values)) {
                    DeferPose(*proxy);
                    continue;
                }
                Push(*proxy, values);
            }
        }
        moved.clear();
        if (readShapes) {
            for (const ProxyRef& ref : reshaped) {
                Proxy* proxy = Resolve(ref.slot, ref.serial);
                if (proxy == nullptr)
                    continue;
                proxy->reshapePending = false;
                if (!proxy->InWorld())
                    continue;
                const ShapeValues values = ReadShapeValues(proxy->kind, *proxy->collider);
                if (values == proxy->synced)
                    continue;
                Push(*proxy, values);
                ++synced;
            }
            reshaped.clear();
        }
        Refit();
        TidyTrees();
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
        Place(a);
        Place(b);
        // Leaves of shots are loose; their boxes decide first.
        if (!Intersect(a.bounds, b.bounds))
            return false;
        DepthCallback depth;
        world.contactPairTest(a.body.get(), b.body.get(), depth);
        return depth.closest < 0;
    }

    void Consider(Proxy& a, Proxy& b) {
        if (!GroupsMeet(a, b))
            return;
        ++stats.candidatePairs;
        if (!CanContact(a, b))
            return;
        ++stats.testedPairs;
        if (Overlapping(a, b))
            current.push_back(MakeKey(a, b));
    }

    void PairWithLoose(std::size_t bodyIndex) {
        partners.clear();
        LeafCollector collector;
        collector.found = &partners;
        standing.collideTVNoStackAlloc(standing.m_root, bodyVolumes[bodyIndex], nodeStack, collector);
        moving.collideTVNoStackAlloc(moving.m_root, bodyVolumes[bodyIndex], nodeStack, collector);
        Proxy& self = *bodyProxies[bodyIndex];
        for (Proxy* partner : partners)
            Consider(self, *partner);
    }

    // Colliders of different bodies, body by body: the many colliders of one body never
    // look at each other.
    void PairBodies() {
        const std::size_t count = bodyProxies.size();
        bool several = false;
        for (std::size_t i = 1; i < count && !several; ++i)
            several = bodyProxies[i]->owner != bodyProxies[0]->owner;
        if (!several)
            return;
        bodyOrder.clear();
        for (std::size_t i = 0; i < count; ++i)
            bodyOrder.push_back(i);
        std::stable_sort(bodyOrder.begin(), bodyOrder.end(), [this](std::size_t x, std::size_t y) {
            return bodyProxies[x]->owner->Object().CreationOrder() <
                   bodyProxies[y]->owner->Object().CreationOrder();
        });
        bodyRuns.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t index = bodyOrder[i];
            if (bodyRuns.empty() ||
                bodyProxies[bodyOrder[bodyRuns.back().first]]->owner != bodyProxies[index]->owner) {
                bodyRuns.push_back(BodyRun{i, 0, bodyVolumes[index]});
            } else {
                Merge(bodyRuns.back().bounds, bodyVolumes[index], bodyRuns.back().bounds);
            }
            ++bodyRuns.back().count;
        }
        for (std::size_t r = 0; r < bodyRuns.size(); ++r) {
            for (std::size_t s = r + 1; s < bodyRuns.size(); ++s) {
                if (Intersect(bodyRuns[r].bounds, bodyRuns[s].bounds))
                    PairRuns(bodyRuns[r], bodyRuns[s]);
            }
        }
    }

    void PairRuns(const BodyRun& first, const BodyRun& second) {
        for (std::size_t i = first.first; i < first.first + first.count; ++i) {
            const std::size_t a = bodyOrder[i];
            for (std::size_t j = second.first; j < second.first + second.count; ++j) {
                const std::size_t b = bodyOrder[j];
                if (Intersect(bodyVolumes[a], bodyVolumes[b]))
                    Consider(*bodyProxies[a], *bodyProxies[b]);
            }
        }
    }

    void Detect() {
        current.clear();
        bodyVolumes.clear();
        for (const Proxy* proxy : bodyProxies)
            bodyVolumes.push_back(proxy->bounds);
        for (std::size_t i = 0; i < bodyProxies.size(); ++i)
            PairWithLoose(i);
        PairBodies();
        // Pairs are found in no meaningful order; contacts follow creation order.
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
    ++impl->stepCount;
    impl->stats.syncedColliders = impl->Sync(true);
    impl->SettleStill();
    impl->Detect();
    impl->Dispatch();
}

void PhysicsWorld::Prepare() {
    impl->InsertJoining();
    impl->TidyTrees();
}

bool PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, bool hitTriggers,
                           CastHit& hit) {
    glm::vec3 unit;
    if (!CastRequest(origin, direction, maxDistance, unit))
        return false;
    impl->Sync(false);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * maxDistance);
    btTransform fromTransform;
    fromTransform.setIdentity();
    fromTransform.setOrigin(from);
    btTransform toTransform = fromTransform;
    toTransform.setOrigin(to);
    impl->CollectAlong(from, to, btVector3(0, 0, 0), btVector3(0, 0, 0));
    RayCallback callback(from, to);
    bool exactWinner = false;
    for (Proxy* candidate : impl->candidates) {
        if (!VisibleToQuery(*candidate, hitTriggers))
            continue;
        btCollisionObject* object = candidate->body.get();
        RoundedShape shape;
        const double gap =
            impl->exactShapeTests && ReadRoundedShape(*candidate, shape) ? GapTo(shape, from) : 0;
        // A ray never reports the collider it starts inside of.
        if (gap < -ExactStartGap)
            continue;
        if (gap > ExactStartGap) {
            btScalar fraction = 0;
            // Ties go to the earlier candidate, as with the library's test.
            if (ExactTouch(shape, 0, from, to, fraction) && fraction < callback.m_closestHitFraction) {
                callback.m_closestHitFraction = fraction;
                callback.m_collisionObject = object;
                exactWinner = true;
            }
            continue;
        }
        const btCollisionObject* before = callback.m_collisionObject;
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback);
        if (callback.m_collisionObject != before)
            exactWinner = false;
    }
    Proxy* proxy = ProxyOf(callback.m_collisionObject);
    if (proxy == nullptr)
        return false;
    if (exactWinner)
        callback.m_hitPointWorld.setInterpolate3(from, to, callback.m_closestHitFraction);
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

    btTransform still;
    still.setIdentity();
    btVector3 low;
    btVector3 high;
    impl->querySphere.getAabb(still, low, high);
    impl->CollectAlong(from.getOrigin(), to.getOrigin(), low, high);
    btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
    // No penetration allowed: a sweep stops at first touch.
    constexpr btScalar allowedPenetration = 0;
    const btVector3& start = from.getOrigin();
    const btVector3& end = to.getOrigin();
    RoundedShape winner;
    bool exactWinner = false;
    for (Proxy* candidate : impl->candidates) {
        if (!VisibleToQuery(*candidate, hitTriggers) || impl->StartsInside(*candidate))
            continue;
        btCollisionObject* object = candidate->body.get();
        RoundedShape shape;
        if (impl->exactShapeTests && ReadRoundedShape(*candidate, shape) &&
            GapTo(shape, start) - radius > ExactStartGap) {
            btScalar fraction = 0;
            if (ExactTouch(shape, radius, start, end, fraction) && fraction < callback.m_closestHitFraction) {
                callback.m_closestHitFraction = fraction;
                callback.m_hitCollisionObject = object;
                winner = shape;
                exactWinner = true;
            }
            continue;
        }
        const btCollisionObject* before = callback.m_hitCollisionObject;
        btCollisionWorld::objectQuerySingle(&impl->querySphere, from, to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback, allowedPenetration);
        if (callback.m_hitCollisionObject != before)
            exactWinner = false;
    }
    Proxy* proxy = ProxyOf(callback.m_hitCollisionObject);
    if (proxy == nullptr || !callback.hasHit())
        return false;
    if (exactWinner) {
        btVector3 centre;
        centre.setInterpolate3(start, end, callback.m_closestHitFraction);
        callback.m_hitPointWorld = NearestSurfacePoint(winner, centre);
    }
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

void PhysicsWorld::ShapeChanged(Collider& collider) {
    Proxy* proxy = collider.proxy;
    if (proxy == nullptr || proxy->reshapePending)
        return;
    proxy->reshapePending = true;
    impl->reshaped.push_back(Impl::ProxyRef{proxy->slot, proxy->serial});
}

void PhysicsWorld::BodiesChanged() {
    ++impl->ownersVersion;
}

void PhysicsWorld::SetExactShapeTests(bool on) {
    impl->exactShapeTests = on;
}

const PhysicsWorld::StepStats& PhysicsWorld::LastStep() const {
    return impl->stats;
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl->live.size());
}
