#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

// The objects of one scene, in creation order. The engine holds the active one.
class Scene {
public:
    explicit Scene(int sceneIndex = -1, std::string sceneName = {});
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    [[nodiscard]] int Index() const { return index; }
    [[nodiscard]] const std::string& Name() const { return name; }

    // A new object, active, at the origin. Objects created before Start are started with
    // the scene; objects created later get their hooks from Awaken.
    SceneObject& CreateObject(std::string objectName, SceneObject* parent = nullptr);

    // Creation and enable hooks of every active object, in creation order.
    void Start();
    [[nodiscard]] bool IsStarted() const { return started; }
    // Hooks for a subtree built while the scene runs (a copied template).
    void Awaken(SceneObject& root);

    // Active objects only, first in creation order.
    [[nodiscard]] SceneObject* Find(std::string_view objectName) const;
    [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    // "Root/Child/Grandchild", active or not.
    [[nodiscard]] SceneObject* FindByPath(std::string_view path) const;

    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects; }
    [[nodiscard]] std::vector<SceneObject*> Roots() const;

    // Whether ray and sphere casts see trigger colliders.
    bool queriesHitTriggers = true;

    // Engine side: hooks in creation order over a snapshot.
    void ForEachLiveComponent(void (*visit)(Component&, void*), void* context);
    // The same over the components whose class overrides the hook: the others would do nothing.
    void ForEachLiveComponentWith(ComponentHook hook, void (*visit)(Component&, void*), void* context);
    // Those still waiting for their first frame, then the per-frame hooks.
    void RunFirstFrames();
    // A component steps out of the per-frame pass or back in (see Component::SetInFramePass).
    void SetInFramePass(Component& component, bool in);
    // Destroys the object and its subtree now. Only the engine calls this, at a safe point.
    void DestroyNow(SceneObject& object);
    // Teardown: OnDisable and OnDestroy of everything, routines freed.
    void TearDown();
    void RunQuitNotice();

private:
    friend class SceneObject;
    friend class Runtime;

    void StartComponent(Component& component);
    static void LoadComponents(SceneObject& object);
    void ActivateComponents(SceneObject& object);
    void DeactivateComponents(SceneObject& object);
    void DestroySubtree(SceneObject& object);
    void CompactDestroyed();

    int index;
    std::string name;
    bool started = false;
    bool tornDown = false;
    std::uint64_t nextOrder = 1;
    std::vector<std::unique_ptr<SceneObject>> objects;
    // Flat list in creation order for the per-frame passes; destroyed entries are
    // compacted at the safe point.
    std::vector<Component*> components;
    // The same, per hook, for the components that override it; the first-frame list holds
    // those with any frame hook that have not had their first frame yet.
    std::vector<Component*> firstFrameWaiting;
    std::vector<Component*> framers;
    std::vector<Component*> steppers;
    bool needsCompaction = false;
    // Components that stepped out of the frame pass leave its list at the safe point.
    bool framersStale = false;
    // Where the frame pass is while it runs (its end stays the list's length when it began):
    // a component stepping back in during the pass shifts both.
    std::size_t framePassAt = 0;
    std::size_t framePassEnd = 0;
    bool inFramePass = false;
    // Subtrees being worked on, innermost last: kept so destroying and waking allocate nothing.
    std::vector<SceneObject*> subtreeScratch;
};
