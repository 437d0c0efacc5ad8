#pragma once

#include <glm/glm.hpp>

class Collider;
class SceneObject;

struct CastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the body's object, or the collider's own
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

// Queries against the active scene's collision world. They see only enabled colliders on
// active objects, where the objects are now (a shape resized in place counts from the next
// physics step), and triggers only when the scene's setting says so. A ray never reports a collider it starts
// inside of (a character casting from its own centre does not find itself).
class Physics {
public:
    [[nodiscard]] static bool RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, CastHit& hit);
    // Never reports a collider that already overlaps the sphere at its start.
    [[nodiscard]] static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                         float maxDistance, CastHit& hit);
    // While ignored, the pair raises no contact; restoring lets a still-overlapping pair
    // raise a new one. Casts are never affected.
    static void IgnoreContacts(Collider& a, Collider& b, bool ignore = true);
};
