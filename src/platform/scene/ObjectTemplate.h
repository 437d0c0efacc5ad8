#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Scene;
class SceneObject;
class TemplateLibrary;

// A stored object tree from assets/templates/<Name>.json, parsed and checked once, that
// can be copied into a scene while it runs (pools copy their projectiles this way).
class ObjectTemplate {
public:
    ~ObjectTemplate();
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    [[nodiscard]] const std::string& Name() const;

    // Builds a copy under `parent` (or as a root) at the world `position` and `rotation`,
    // sets its fields, resolves its references (paths relative to the copy's root first,
    // then absolute in the scene), then wakes it: a copy that is active gets its creation
    // hooks at once when the scene is running. A reference that cannot be resolved is
    // logged and left empty.
    SceneObject& Instantiate(Scene& scene, SceneObject* parent, glm::vec3 position, glm::quat rotation) const;

    struct Data;

private:
    friend class TemplateLibrary;
    friend class SceneBuilder;
    explicit ObjectTemplate(std::unique_ptr<Data> parsed);
    std::unique_ptr<Data> data;
};
