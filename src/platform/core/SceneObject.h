#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

class Scene;
class SceneObject;

enum class Space { World, Self };

// Hears when a watched object's world transform changes: once, until the object's watch is
// re-armed, so a list of what moved grows by one entry per object however often it moves.
class TransformWatcher {
public:
    virtual ~TransformWatcher() = default;
    virtual void TransformChanged(std::uint32_t slot) = 0;
};

// Names an object without owning it; reads empty once the object is destroyed.
class ObjectHandle {
public:
    ObjectHandle() = default;
    [[nodiscard]] SceneObject* Get() const;
    [[nodiscard]] bool IsAlive() const { return Get() != nullptr; }
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;

private:
    friend class SceneObject;
    ObjectHandle(std::uint32_t s, std::uint32_t g) : slot(s), generation(g) {}
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

// A thing in a scene: name, tag, active flag, place in the hierarchy, transform and
// attached components. The scene owns it; create it with Scene::CreateObject.
class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    [[nodiscard]] const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    [[nodiscard]] const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    [[nodiscard]] bool CompareTag(std::string_view value) const { return tag == value; }
    // "Root/Child/Grandchild", for logs and references.
    [[nodiscard]] std::string Path() const;

    // Active in the hierarchy: its own flag and every ancestor's.
    [[nodiscard]] bool IsActive() const { return activeInHierarchy; }
    [[nodiscard]] bool IsActiveSelf() const { return activeSelf; }
    // Setting the flag to its current value does nothing.
    void SetActive(bool active);
    [[nodiscard]] bool IsDestroyed() const { return destroyed; }

    [[nodiscard]] SceneObject* Parent() const { return parent; }
    [[nodiscard]] const std::vector<SceneObject*>& Children() const { return children; }
    [[nodiscard]] SceneObject* Child(std::size_t index) const {
        return index < children.size() ? children[index] : nullptr;
    }
    [[nodiscard]] std::size_t ChildCount() const { return children.size(); }
    // A direct child by name, active or not.
    [[nodiscard]] SceneObject* FindChild(std::string_view childName) const;
    void SetParent(SceneObject* newParent, bool keepWorldTransform = true);
    // "Child/Grandchild" below this object, active or not.
    [[nodiscard]] SceneObject* FindDescendant(std::string_view path) const {
        return FindAmong(children, path);
    }
    // The first object along "A/B/C" whose first name is among the candidates.
    [[nodiscard]] static SceneObject* FindAmong(const std::vector<SceneObject*>& candidates,
                                                std::string_view path);

    // Transform. World values are derived from the parent chain.
    // Inline: per-frame code reads world positions of hundreds of objects that did not move.
    [[nodiscard]] glm::vec3 Position() const { return glm::vec3(WorldMatrix()[3]); }
    void SetPosition(glm::vec3 world);
    [[nodiscard]] glm::vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(glm::vec3 local);
    [[nodiscard]] glm::quat Rotation() const;
    void SetRotation(glm::quat world);
    [[nodiscard]] glm::quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(glm::quat local);
    [[nodiscard]] glm::vec3 EulerAngles() const;  // world, degrees in [0, 360)
    void SetEulerAngles(glm::vec3 worldDegrees);
    [[nodiscard]] glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 localDegrees);
    [[nodiscard]] glm::vec3 LocalScale() const { return localScale; }
    void SetLocalScale(glm::vec3 scale);
    // SetRotation then SetPosition in one call: the object and its subtree are marked moved
    // once, so a watcher and the world matrix see one change, not two.
    void SetPose(glm::vec3 worldPosition, glm::quat worldRotation);
    // The three local setters at once: the object and its subtree are marked moved once, and
    // not at all when nothing changes.
    void SetLocalTransform(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale);
    [[nodiscard]] glm::vec3 LossyScale() const;
    [[nodiscard]] glm::vec3 Forward() const;
    [[nodiscard]] glm::vec3 Right() const;
    [[nodiscard]] glm::vec3 Up() const;
    [[nodiscard]] const glm::mat4& WorldMatrix() const {
        if (worldDirty)
            UpdateWorldMatrix();
        return worldMatrix;
    }
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    // Bumped whenever this object's world transform may have changed (also by an ancestor).
    [[nodiscard]] std::uint64_t TransformVersion() const { return transformVersion; }
    // Bumped whenever any object's transform changes: lets a query skip its per-object
    // checks when nothing has moved since it last looked.
    [[nodiscard]] static std::uint64_t AnyTransformVersion();
    // One watcher per object (the collision world); `slot` is what it is told back. Null stops.
    void SetTransformWatcher(TransformWatcher* value, std::uint32_t slot);
    [[nodiscard]] TransformWatcher* Watcher() const { return watcher; }
    [[nodiscard]] std::uint32_t WatchSlot() const { return watchSlot; }
    void RearmTransformWatch() { watchPending = false; }
    // Set by the component that draws this object and its descendants away from their
    // simulated pose (between physics steps); null draws them where they are.
    [[nodiscard]] const glm::mat4* DrawCorrection() const { return drawCorrection; }
    void SetDrawCorrection(const glm::mat4* value) { drawCorrection = value; }

    void Translate(glm::vec3 offset, Space space = Space::Self);
    // Euler angles (degrees) about the world axes or the object's own axes.
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void RotateAboutOwnAxis(glm::vec3 axis, float degrees);
    // Turns about the world line through `point` along `axis`, moving the position too.
    void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
    void LookAt(glm::vec3 target, glm::vec3 up = glm::vec3(0, 1, 0));

    // Components, in attachment order. Attaching runs no hook: the scene runs them when it
    // starts, or Scene::Awaken does for objects built while it runs.
    template <class T, class... Args>
    T& Attach(Args&&... args) {
        auto component = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component);
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* found = dynamic_cast<T*>(c.get()))
                return found;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components) {
            if (auto* found = dynamic_cast<T*>(c.get()))
                out.push_back(found);
        }
    }
    // This object, then its descendants depth first; active ones only unless asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy)
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (const SceneObject* child : children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive))
                return found;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy)
            return;
        GetComponents<T>(out);
        for (const SceneObject* child : children)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }
    // This object, then its ancestors.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent) {
            if (T* found = o->GetComponent<T>())
                return found;
        }
        return nullptr;
    }

    [[nodiscard]] ObjectHandle Handle() const { return ObjectHandle(handleSlot, handleGeneration); }
    [[nodiscard]] Scene& OwnerScene() const { return *scene; }
    [[nodiscard]] std::uint64_t CreationOrder() const { return order; }

    // Look-ups in the active scene: active objects only, first in creation order.
    [[nodiscard]] static SceneObject* Find(std::string_view objectName);
    [[nodiscard]] static SceneObject* FindWithTag(std::string_view objectTag);
    static void FindAllWithTag(std::string_view objectTag, std::vector<SceneObject*>& out);
    // Destroys the object and its descendants at the frame's safe point, after `delay`
    // seconds; asked again, the earliest due time wins.
    static void Destroy(SceneObject& object, double delaySeconds = 0.0);

private:
    friend class Scene;
    SceneObject(Scene& owner, std::string objectName, std::uint64_t creationOrder);

    void RefreshActive(bool parentActive);
    void MarkTransformDirty();
    void UpdateWorldMatrix() const;
    [[nodiscard]] glm::quat RotationFromEuler(glm::vec3 degrees);

    Scene* scene;
    std::string name;
    std::string tag;
    std::uint64_t order;
    std::uint32_t handleSlot = 0;
    std::uint32_t handleGeneration = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;  // the scene sets it when the object joins
    bool destroyed = false;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    std::vector<std::unique_ptr<Component>> components;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    // Euler conversions remembered with the rotation they belong to: animated objects set
    // and read the same angles frame after frame.
    glm::vec3 eulerSet{0.0f};
    glm::quat rotationFromEulerSet{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasEulerSet = false;
    mutable glm::vec3 eulerRead{0.0f};
    mutable glm::quat rotationOfEulerRead{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool hasEulerRead = false;
    mutable glm::mat4 worldMatrix{1.0f};
    mutable bool worldDirty = true;
    std::uint64_t transformVersion = 1;
    TransformWatcher* watcher = nullptr;
    std::uint32_t watchSlot = 0;
    bool watchPending = false;
    const glm::mat4* drawCorrection = nullptr;
};
