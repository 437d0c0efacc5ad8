/*
 * Puts a light in the engine's live list when it is created and picks from that list the light of
 * the active scene.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

Light::~Light() = default;

void Light::OnCreate() {
    live.Join(Engine::Current().Live().lights, *this);
}

const Light* Light::Main() {
    if (!Engine::HasCurrent())
        return nullptr;
    const Scene* active = &Engine::Current().ActiveScene();
    // The list is in creation order, so of several matches the oldest wins.
    for (const Light* light : Engine::Current().Live().lights.All()) {
        if (light->IsLive() && &light->Object().OwnerScene() == active)
            return light;
    }
    return nullptr;
}

glm::vec3 Light::Direction() const {
    return Object().Forward();
}
