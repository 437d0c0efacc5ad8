#include "looks/Dithering.h"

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
    _distanceIndex = _material->FloatIndex("_Distance");
}

const Camera* Dithering::MainCamera() {
    if (_camera != nullptr && _cameraLiveEnds == Camera::LiveEnds())
        return _camera;
    _camera = Camera::Main();
    _cameraLiveEnds = Camera::LiveEnds();
    return _camera;
}

void Dithering::OnFrame() {
    if (_material == nullptr)
        return;
    const Camera* camera = MainCamera();
    if (camera == nullptr)
        return;
    const float cameraZ = camera->Object().Position().z;
    const float objectZ = Object().Position().z;
    const float distance = std::abs(cameraZ - objectZ);
    if (_distanceIndex < 0) {
        _material->SetFloat("_Distance", distance);
        _distanceIndex = _material->FloatIndex("_Distance");
        return;
    }
    _material->SetFloatAt(_distanceIndex, distance);
}
