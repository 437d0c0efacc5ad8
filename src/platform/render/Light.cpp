#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Registry.h"

Light::~Light() {
    Registry<Light>::Remove(this);
}

void Light::OnCreate() {
    Registry<Light>::Add(this);
}

const Light* Light::Main() {
    if (!Engine::HasCurrent())
        return nullptr;
    const Scene* active = &Engine::Current().ActiveScene();
    for (const Light* light : Registry<Light>::All()) {
        if (light->IsLive() && &light->Object().OwnerScene() == active)
            return light;
    }
    return nullptr;
}

glm::vec3 Light::Direction() const {
    return Object().Forward();
}
