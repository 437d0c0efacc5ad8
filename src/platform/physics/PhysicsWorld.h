#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

class Scene;
class Collider;
struct CastHit;

// The collision world: detection and queries only, no dynamics.
//
// A collider is in the world while it is enabled on an active object. Each step syncs the
// colliders whose object moved or whose shape was announced as changed (from lists: the
// colliders that stand still cost nothing), finds the pairs that started to overlap and tells both sides, in
// the creation order of the colliders. Behaviours told of a contact may disable colliders, deactivate objects
// or ignore pairs: every later contact of the step is checked again first.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One physics step's collision work: sync moved colliders, detect overlaps, tell
    // both sides of each new trigger contact.
    void Step(Scene& scene);
    // Builds the trees for the colliders that joined since the last step. Called when a scene
    // has started, so a level's standing tree is built while it loads, not in its first step.
    void Prepare();

    // Queries; see Physics for their rules.
    [[nodiscard]] bool RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, bool hitTriggers,
                               CastHit& hit);
    [[nodiscard]] bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                  bool hitTriggers, CastHit& hit);
    void IgnoreContacts(Collider& a, Collider& b, bool ignore);
    [[nodiscard]] bool AreContactsIgnored(const Collider& a, const Collider& b) const;

    // Collider side: called from the collider's hooks.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Forget(Collider& collider);
    // The collider's fields changed: read at the next step.
    void ShapeChanged(Collider& collider);
    // A body appeared or went: which body each collider belongs to is looked up again.
    void BodiesChanged();

    // Casts against boxes, spheres and capsules are worked exactly from the shapes; off, every
    // cast and overlap goes through the library's general test (for comparing the two).
    void SetExactShapeTests(bool on);

    // What the last step did, for tests and benchmarks.
    struct StepStats {
        int syncedColliders = 0;   // transforms or shapes pushed into the collision world
        int candidatePairs = 0;    // pairs the broadphase kept after the group filter
        int testedPairs = 0;       // pairs that could raise a contact and were tested exactly
        int overlappingPairs = 0;  // of those, the ones overlapping
        int contactsTold = 0;      // new contacts that passed the last check and were told
    };
    [[nodiscard]] const StepStats& LastStep() const;
    // Colliders currently in the collision world.
    [[nodiscard]] int ColliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
