#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

class SceneObject;
class Collider;

// Anything attached to a scene object: engine components (colliders, sound sources,
// labels…) and the game's behaviours. Every hook is optional.
//
// OnCreate runs once, when the object is first active in the hierarchy (for a loaded
// scene: every active object's before any first frame). OnEnable follows it and every
// later activation; OnDisable every deactivation, and before OnDestroy. OnFirstFrame
// runs before the first OnFrame, in the first frame in which the component is active.
// OnLoad runs once before all of them, for every component of a starting scene and of an
// object built while it runs, active or not: what it reads from disk, a first activation
// in the middle of play then finds ready.
// The hooks the engine calls on every live component each frame or step. A component is
// visited by a pass only when its class overrides that hook.
enum ComponentHook : std::uint8_t {
    HookFirstFrame = 1 << 0,
    HookFrame = 1 << 1,
    HookPhysicsStep = 1 << 2,
    AllFrameHooks = HookFirstFrame | HookFrame | HookPhysicsStep,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void OnLoad() {}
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

    [[nodiscard]] std::uint8_t FrameHooks() const { return hooks; }

protected:
    // Steps out of the per-frame pass (OnFrame is no longer called) or back in, at its place in
    // creation order. For many components whose frames one of them works in a single pass.
    void SetInFramePass(bool in);

private:
    friend class SceneObject;
    friend class Scene;
    friend class Runtime;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

    SceneObject* owner = nullptr;
    std::uint64_t order = 0;  // creation order across the scene
    bool loaded = false;
    bool created = false;
    bool enabled = false;  // between OnEnable and OnDisable
    bool hadFirstFrame = false;
    bool destroyed = false;
    bool outOfFramePass = false;
    // Made without MakeComponent, a component is visited by every pass.
    std::uint8_t hooks = AllFrameHooks;
};

// The frame hooks a class overrides: its hook is then no longer the one Component declares.
template <class T>
[[nodiscard]] constexpr std::uint8_t FrameHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>)
        hooks |= HookFirstFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>)
        hooks |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
        hooks |= HookPhysicsStep;
    return hooks;
}

// A new component that knows which frame hooks its class overrides.
template <class T, class... Args>
[[nodiscard]] std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->hooks = FrameHooksOf<T>();
    return component;
}
