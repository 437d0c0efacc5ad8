#pragma once

// The collision world's side of a collider. Only physics sources include this: it brings the
// collision library's headers with it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

class PhysicsWorld;
class SceneObject;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// Collision groups: a contact needs a trigger and a body, so the broadphase never pairs two
// colliders that cannot raise one (two colliders without a body, or two solids).
enum ContactGroup : int {
    BodyTrigger = 1 << 0,
    BodySolid = 1 << 1,
    LooseTrigger = 1 << 2,
    LooseSolid = 1 << 3,
};

// The library's capsule keeps its size behind a scaling that divides by the previous scale on
// every change; this one takes radius and half height straight, so a resized capsule never
// drifts and never allocates.
class SizedCapsuleShape final : public btCapsuleShape {
public:
    SizedCapsuleShape(int axis, btScalar radius, btScalar halfHeight);
    void SetSize(btScalar radius, btScalar halfHeight);
};

// The shape values last pushed into the collision shape, compared every step so a collider
// resized in place (not moved) is still seen.
struct ShapeValues {
    glm::vec3 center{0.0f};
    glm::vec3 dimensions{0.0f};
    int direction = 0;
    bool isTrigger = false;

    friend bool operator==(const ShapeValues&, const ShapeValues&) = default;
};

// The collider's wanted shape values, read from its fields. Inline: the world reads them for
// every collider at every step.
[[nodiscard]] inline ShapeValues ReadShapeValues(ShapeKind kind, const Collider& collider) {
    ShapeValues values;
    values.isTrigger = collider.isTrigger;
    switch (kind) {
        case ShapeKind::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            values.center = box.center;
            values.dimensions = box.size;
            break;
        }
        case ShapeKind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            values.center = sphere.center;
            values.dimensions = glm::vec3(sphere.radius, 0.0f, 0.0f);
            break;
        }
        case ShapeKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            values.center = capsule.center;
            values.dimensions = glm::vec3(capsule.radius, capsule.height, 0.0f);
            values.direction = capsule.direction < 0 ? 0 : (capsule.direction > 2 ? 2 : capsule.direction);
            break;
        }
        case ShapeKind::Mesh:
            break;
    }
    return values;
}

struct MeshShapeData {
    // What the triangles were built from, to see when the collider's fields change.
    bool built = false;
    std::string sourceName;
    std::vector<glm::vec3> sourceVertices;
    std::vector<std::uint32_t> sourceIndices;

    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> unscaled;
};

struct Collider::Proxy {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    ShapeKind kind = ShapeKind::Box;
    // Never reused: contacts remember it to tell a proxy that went from one that came later.
    std::uint64_t serial = 0;
    // Dispatch order: the creation order of the collider's object, then its place on the object.
    std::uint64_t orderKey = 0;
    std::uint32_t slot = 0;
    int liveIndex = -1;  // place in the world's list of colliders in the collision world
    // The world's tree that holds the collider, its leaf there, and its places in the
    // world's lists of body colliders and of moving ones.
    btDbvt* tree = nullptr;
    btDbvtNode* leaf = nullptr;
    int bodyIndex = -1;
    int movingIndex = -1;
    int lastMovedStep = 0;
    btDbvtVolume bounds;          // the shape's box as of the last sync, slack included
    std::uint32_t watchSlot = 0;  // the world's entry for the collider's object
    // The other colliders of the same object in the world: a list through the proxies, so
    // enabling and disabling allocate nothing.
    Proxy* previousOnObject = nullptr;
    Proxy* nextOnObject = nullptr;

    std::unique_ptr<btCollisionObject> body;
    std::unique_ptr<btCollisionShape> shape;  // null for a mesh without triangles
    MeshShapeData mesh;

    std::uint64_t syncedVersion = 0;
    ShapeValues synced;
    Body* owner = nullptr;  // the body the collider belongs to, as of the last sync
    std::uint64_t ownersVersion = 0;
    int group = 0;
    // A shot's move is only noted: its leaf follows a box about its position that holds the
    // shape at any rotation, and the shape itself is placed when a test first needs it.
    bool posePending = false;
    bool reachKnown = false;
    btScalar reach = 0;                 // how far the shape reaches from its object's position
    glm::vec3 reachScale{1.0f};         // the object's scale the reach was worked for
    glm::vec3 lastPosition{0.0f};       // the object's position at the last sync
    bool reportedBadTransform = false;  // logged once, not at every step
    bool reshapePending = false;        // listed for the next step's shape read

    [[nodiscard]] bool InWorld() const { return liveIndex >= 0; }
    [[nodiscard]] bool IsTrigger() const { return synced.isTrigger; }
};

// Builds the collision shape for a new proxy (for a mesh, from its triangles).
void BuildShape(Collider::Proxy& proxy);
// A mesh collider's triangles are read again when it enters the world with changed fields.
[[nodiscard]] bool MeshSourceChanged(const Collider::Proxy& proxy);
// Pushes the object's world transform and the collider's sizes into the collision shape.
// False, changing nothing, when they are not finite numbers.
[[nodiscard]] bool ApplyTransform(Collider::Proxy& proxy, const ShapeValues& values);
