#pragma once

#include <memory>

class Scene;

// The collision world: detection and queries only, no dynamics.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One physics step's collision work: sync moved colliders, detect overlaps, tell
    // both sides of each new trigger contact.
    void Step(Scene& scene);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
