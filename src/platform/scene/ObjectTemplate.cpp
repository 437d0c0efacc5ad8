#include "platform/scene/ObjectTemplate.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneBuilder.h"

ObjectTemplate::ObjectTemplate(std::unique_ptr<Data> parsed) : data(std::move(parsed)) {}

ObjectTemplate::~ObjectTemplate() = default;

const std::string& ObjectTemplate::Name() const {
    return data->name;
}

SceneObject& ObjectTemplate::Instantiate(Scene& scene, SceneObject* parent, glm::vec3 position,
                                         glm::quat rotation) const {
    std::vector<SceneError> errors;
    SceneBuilder builder(*data->library, errors);
    SceneObject* root = builder.BuildCopy(scene, *data, parent, "");
    builder.Resolve(scene);
    if (!errors.empty() && !data->reportedProblem) {
        data->reportedProblem = true;
        for (const SceneError& error : errors)
            Log::Error("scene", error.Text());
    }
    // The template was checked when it was loaded, so its root is an object; this only
    // keeps the promise of a returned object should that ever change.
    if (root == nullptr)
        root = &scene.CreateObject(data->name, parent);
    root->SetPosition(position);
    root->SetRotation(rotation);
    scene.Awaken(*root);
    return *root;
}
