#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Body;
class PhysicsWorld;

// A shape on a scene object, placed by the object's world transform (scale included). It is
// in the collision world while enabled on an active object. Moves are seen by themselves; its
// fields are read when it enters the world and, once it is in, at the next physics step after
// ShapeChanged (a mesh's triangles: when it is next enabled).
//
// To stop further contacts within one step (a character that took a hit), disable the
// collider or deactivate its object from OnTriggerContact: every later contact is checked
// again before it is told.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;

    [[nodiscard]] bool IsEnabled() const { return enabled; }
    // Enabled again while overlapping, it raises a new contact.
    void SetEnabled(bool value);
    // Tells the collision world that the fields changed. Without it, a collider in the world
    // keeps the shape it had.
    void ShapeChanged();
    // The body this collider belongs to: on its object or the nearest ancestor.
    [[nodiscard]] Body* AttachedBody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Physics side state; only the collision world touches it.
    struct Proxy;
    Proxy* proxy = nullptr;

private:
    bool enabled = true;
};

class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

class SphereCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis of the capsule: 0 = X, 1 = Y, 2 = Z
};

// A triangle mesh, in the object's local space, seen from both sides. Without triangles it
// has no shape and takes part in nothing.
class MeshCollider final : public Collider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::string mesh;  // a named procedural mesh from the mesh library, when vertices are empty
};

// Marks a moving body: colliders on its object and its descendants (up to the next body)
// belong to it, and contacts need at least one body.
class Body final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
