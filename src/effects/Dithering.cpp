#include "effects/Dithering.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

void Dithering::OnFirstFrame() {
    MeshRenderer* renderer = Object().GetComponent<MeshRenderer>();
    if (renderer == nullptr) {
        Log::Error("effects", Object().Path(), "#Dithering: no MeshRenderer; not fading");
        return;
    }
    _material = &renderer->GetMaterial();
}

void Dithering::OnFrame() {
    if (_material == nullptr)
        return;
    const Camera* camera = Camera::Main();
    if (camera == nullptr)
        return;
    const float cameraZ = camera->Object().Position().z;
    const float objectZ = Object().Position().z;
    _material->SetFloat("_Distance", std::abs(cameraZ - objectZ));
}
