#pragma once

#include <cstdint>

class SceneObject;
class Collider;

// Anything attached to a scene object: engine components (colliders, sound sources,
// labels…) and the game's behaviours. Every hook is optional.
//
// OnCreate runs once, when the object is first active in the hierarchy (for a loaded
// scene: every active object's before any first frame). OnEnable follows it and every
// later activation; OnDisable every deactivation, and before OnDestroy. OnFirstFrame
// runs before the first OnFrame, in the first frame in which the component is active.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerContact(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnQuit() {}
    // The application went to the background (focus lost, minimised, hidden).
    virtual void OnBackground() {}
    // Each frame while the engine is paused, in place of OnFrame: game time stands still
    // and only the interface runs.
    virtual void OnPausedFrame() {}
    virtual void OnDestroy() {}

    [[nodiscard]] SceneObject& Object() const { return *owner; }
    // The object is active in the hierarchy and the creation hook has run.
    [[nodiscard]] bool IsLive() const { return enabled; }
    [[nodiscard]] bool IsCreated() const { return created; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    SceneObject* owner = nullptr;
    std::uint64_t order = 0;  // creation order across the scene
    bool created = false;
    bool enabled = false;  // between OnEnable and OnDisable
    bool hadFirstFrame = false;
    bool destroyed = false;
};
