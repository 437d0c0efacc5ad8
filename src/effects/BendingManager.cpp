#include "effects/BendingManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/Shader.h"

void BendingManager::OnCreate() {
    // Outside play (a scene viewer) the shaders must show the straight world.
    if (App::IsPlaying()) {
        Shader::EnableKeyword(BENDING_FEATURE);
    } else {
        Shader::DisableKeyword(BENDING_FEATURE);
    }
}

void BendingManager::OnEnable() {
    Engine::Current().Pipeline().AddBeginCameraHook(&BendingManager::OnBeginCameraRendering);
    Engine::Current().Pipeline().AddEndCameraHook(&BendingManager::OnEndCameraRendering);
}

void BendingManager::OnDisable() {
    Engine::Current().Pipeline().RemoveBeginCameraHook(&BendingManager::OnBeginCameraRendering);
    Engine::Current().Pipeline().RemoveEndCameraHook(&BendingManager::OnEndCameraRendering);
}

void BendingManager::OnBeginCameraRendering(RenderContext& /*context*/, Camera& camera) {
    // A box 99 units to each side and up to 375 ahead, whatever the camera's own frustum.
    const glm::mat4 box = glm::ortho(-99.0f, 99.0f, -99.0f, 99.0f, 0.001f, 375.0f);
    camera.SetCullingMatrix(box * camera.WorldToViewMatrix());
}

void BendingManager::OnEndCameraRendering(RenderContext& /*context*/, Camera& camera) {
    camera.ResetCullingMatrix();
}
