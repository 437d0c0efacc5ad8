#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"

namespace {

void StopRoutinesOf(Component& component) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component);
        behaviour != nullptr && Runtime::HasCurrent()) {
        Runtime::Current().Routines().StopAllOf(*behaviour);
    }
}

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (SceneObject* child : root.Children())
        CollectSubtree(*child, out);
}

}  // namespace

Scene::Scene(int sceneIndex, std::string sceneName) : index(sceneIndex), name(std::move(sceneName)) {
    objects.reserve(256);
    components.reserve(512);
    firstFrameWaiting.reserve(512);
    framers.reserve(256);
    steppers.reserve(64);
    subtreeScratch.reserve(256);
}

Scene::~Scene() {
    TearDown();
    // Children first, so no object outlives the parent it points to.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        it->reset();
}

SceneObject& Scene::CreateObject(std::string objectName, SceneObject* parent) {
    // Objects and components draw from the same nextOrder counter, so their order values do not
    // collide within a scene.
    objects.push_back(
        std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(objectName), nextOrder++)));
    SceneObject& object = *objects.back();
    if (parent != nullptr) {
        object.parent = parent;
        parent->children.push_back(&object);
    }
    // Joins inactive and without hooks; the hooks come from Start or Awaken.
    object.activeInHierarchy = object.activeSelf && (parent == nullptr || parent->activeInHierarchy);
    return object;
}

// Enabled before the hooks run, so a creation or enable hook may start routines.
void Scene::StartComponent(Component& component) {
    if (component.destroyed || component.enabled)
        return;
    component.enabled = true;
    if (!component.created) {
        // Set before the call, so a hook that re-enters here cannot run the creation hook twice.
        component.created = true;
        component.OnCreate();
        // The creation hook may have deactivated or destroyed its own object.
        if (!component.enabled)
            return;
    }
    component.OnEnable();
}

void Scene::LoadComponents(SceneObject& object) {
    // The size is read afresh each turn, so a component attached by a load hook is loaded too.
    // Inactive objects are loaded as well.
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        Component& component = *object.components[i];
        if (component.loaded || component.destroyed)
            continue;
        component.loaded = true;
        component.OnLoad();
    }
}

void Scene::ActivateComponents(SceneObject& object) {
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        // Checked before each component because the previous one's hook may have switched the
        // object off.
        if (!object.activeInHierarchy)
            return;
        StartComponent(*object.components[i]);
    }
}

void Scene::DeactivateComponents(SceneObject& object) {
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        Component& component = *object.components[i];
        if (!component.enabled)
            continue;
        component.enabled = false;
        StopRoutinesOf(component);
        component.OnDisable();
    }
}

void Scene::Start() {
    if (started)
        return;
    // Set before any hook runs, because SetActive and Awaken run hooks only in a started scene.
    started = true;
    // Loading finishes across the scene before the first creation hook, so OnCreate can rely on
    // the objects present at this point having been loaded.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] && !objects[i]->destroyed)
            LoadComponents(*objects[i]);
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject& object = *objects[i];
        if (object.activeInHierarchy && !object.destroyed)
            ActivateComponents(object);
    }
}

void Scene::Awaken(SceneObject& root) {
    if (!started)
        return;
    // The scratch list works as a stack. If an outer call holds entries 0 to 4, a nested one
    // starts at first = 5 and cuts the list back to 5 when done, leaving the outer entries
    // untouched.
    const std::size_t first = subtreeScratch.size();
    CollectSubtree(root, subtreeScratch);
    const std::size_t end = subtreeScratch.size();
    for (std::size_t i = first; i < end; ++i) {
        if (!subtreeScratch[i]->destroyed)
            LoadComponents(*subtreeScratch[i]);
    }
    // Indexing: a hook may wake another subtree and grow the list.
    for (std::size_t i = first; i < end; ++i) {
        SceneObject* object = subtreeScratch[i];
        if (object->activeInHierarchy && !object->destroyed)
            ActivateComponents(*object);
    }
    subtreeScratch.resize(first);
}

SceneObject* Scene::Find(std::string_view objectName) const {
    for (const auto& object : objects) {
        if (object && object->activeInHierarchy && !object->destroyed && object->name == objectName) {
            return object.get();
        }
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects) {
        if (object && object->activeInHierarchy && !object->destroyed && object->tag == tag)
            return object.get();
    }
    return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    // Appends to out without clearing it.
    for (const auto& object : objects) {
        if (object && object->activeInHierarchy && !object->destroyed && object->tag == tag) {
            out.push_back(object.get());
        }
    }
}

SceneObject* Scene::FindByPath(std::string_view path) const {
    return SceneObject::FindAmong(Roots(), path);
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> roots;
    for (const auto& object : objects) {
        if (object && object->parent == nullptr && !object->destroyed)
            roots.push_back(object.get());
    }
    return roots;
}

void Scene::ForEachLiveComponent(void (*visit)(Component&, void*), void* context) {
    // Components that a hook attaches during the pass lie beyond count and wait for the next pass.
    // Entries are not erased in the meantime, as compaction runs at the safe point.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components[i];
        if (component->enabled && !component->destroyed)
            visit(*component, context);
    }
}

void Scene::ForEachLiveComponentWith(ComponentHook hook, void (*visit)(Component&, void*), void* context) {
    if (hook == HookPhysicsStep) {
        const std::size_t count = steppers.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* component = steppers[i];
            if (component->enabled && !component->destroyed)
                visit(*component, context);
        }
        return;
    }
    inFramePass = true;
    framePassEnd = framers.size();
    for (framePassAt = 0; framePassAt < framePassEnd; ++framePassAt) {
        Component* component = framers[framePassAt];
        if (component->enabled && !component->destroyed && !component->outOfFramePass)
            visit(*component, context);
    }
    inFramePass = false;
}

void Scene::SetInFramePass(Component& component, bool in) {
    if ((component.hooks & HookFrame) == 0 || component.outOfFramePass == !in)
        return;
    component.outOfFramePass = !in;
    if (!in) {
        framersStale = true;
        return;
    }
    const auto at =
        std::lower_bound(framers.begin(), framers.end(), &component,
                         [](const Component* a, const Component* b) { return a->order < b->order; });
    // Not yet dropped at a safe point: it is still in its place.
    if (at != framers.end() && *at == &component)
        return;
    const auto place = static_cast<std::size_t>(at - framers.begin());
    framers.insert(at, &component);
    if (!inFramePass)
        return;
    if (place <= framePassAt)
        ++framePassAt;
    if (place <= framePassEnd)
        ++framePassEnd;
}

void Component::SetInFramePass(bool in) {
    if (owner != nullptr)
        owner->OwnerScene().SetInFramePass(*this, in);
}

void Scene::RunFirstFrames() {
    const std::size_t count = firstFrameWaiting.size();
    bool anyRan = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = firstFrameWaiting[i];
        // Disabled components stay in the list until they are enabled; destroyed ones leave it in
        // CompactDestroyed.
        if (!component->enabled || component->destroyed || component->hadFirstFrame)
            continue;
        component->hadFirstFrame = true;
        anyRan = true;
        // Components here may override just the frame or physics-step hook; those are marked
        // without a call.
        if ((component->hooks & HookFirstFrame) != 0)
            component->OnFirstFrame();
    }
    if (anyRan)
        std::erase_if(firstFrameWaiting, [](const Component* c) { return c->hadFirstFrame; });
}

void Scene::DestroySubtree(SceneObject& root) {
    const std::size_t first = subtreeScratch.size();
    CollectSubtree(root, subtreeScratch);
    const std::size_t end = subtreeScratch.size();
    // Disable first (OnDisable precedes OnDestroy), parents before children.
    for (std::size_t i = first; i < end; ++i) {
        SceneObject* object = subtreeScratch[i];
        if (object->activeInHierarchy) {
            object->activeInHierarchy = false;
            DeactivateComponents(*object);
        }
    }
    for (std::size_t s = first; s < end; ++s) {
        SceneObject* object = subtreeScratch[s];
        for (std::size_t i = 0; i < object->components.size(); ++i) {
            Component& component = *object->components[i];
            if (component.destroyed)
                continue;
            // Stops again whatever was started since the first stop, for example by an OnDisable
            // hook.
            StopRoutinesOf(component);
            // A component that was never activated had no OnCreate, so it gets no OnDestroy
            // either.
            if (component.created)
                component.OnDestroy();
            component.destroyed = true;
        }
        object->destroyed = true;
    }
    subtreeScratch.resize(first);
    // Only the root is unlinked; its descendants keep their links to each other because the whole
    // subtree is marked destroyed together.
    if (root.parent != nullptr)
        std::erase(root.parent->children, &root);
    root.parent = nullptr;
    needsCompaction = true;
}

void Scene::DestroyNow(SceneObject& object) {
    if (object.destroyed)
        return;
    DestroySubtree(object);
}

// Runs at the safe point only: nothing of a destroyed object is on the stack then.
void Scene::CompactDestroyed() {
    if (framersStale) {
        framersStale = false;
        std::erase_if(framers, [](const Component* c) { return c->outOfFramePass; });
    }
    if (!needsCompaction)
        return;
    needsCompaction = false;
    const auto destroyed = [](const Component* c) { return c->destroyed; };
    std::erase_if(components, destroyed);
    std::erase_if(firstFrameWaiting, destroyed);
    std::erase_if(framers, destroyed);
    std::erase_if(steppers, destroyed);
    if (Runtime::HasCurrent())
        Runtime::Current().Routines().Collect();
    // Children were created after their parents; free them first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (*it && (*it)->destroyed)
            it->reset();
    }
    std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o == nullptr; });
}

void Scene::TearDown() {
    if (tornDown)
        return;
    tornDown = true;
    if (started) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            SceneObject& object = *objects[i];
            if (object.parent == nullptr && !object.destroyed)
                DestroySubtree(object);
        }
    }
    for (Component* component : components) {
        StopRoutinesOf(*component);
        component->destroyed = true;
    }
    if (Runtime::HasCurrent())
        Runtime::Current().Routines().Collect();
}

void Scene::RunQuitNotice() {
    ForEachLiveComponent([](Component& c, void*) { c.OnQuit(); }, nullptr);
}
