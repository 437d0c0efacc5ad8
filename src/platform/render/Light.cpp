#include "platform/render/Light.h"

#include "platform/core/Lent.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LiveList.h"

Light::~Light() = default;

void Light::OnCreate() {
    live.Join(Lent<LiveLists>::Current().lights, *this);
}

const Light* Light::Main() {
    const LiveLists* lists = Lent<LiveLists>::Get();
    if (lists == nullptr)
        return nullptr;
    const Scene* active = &Runtime::Current().ActiveScene();
    for (const Light* light : lists->lights.All()) {
        if (light->IsLive() && &light->Object().OwnerScene() == active)
            return light;
    }
    return nullptr;
}

glm::vec3 Light::Direction() const {
    return Object().Forward();
}
