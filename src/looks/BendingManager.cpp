#include "looks/BendingManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/App.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/Shader.h"
#include "settings/Settings.h"

namespace {
// Outside play (a scene viewer) the shaders must show the straight world.
bool WantsBending() {
    return App::IsPlaying() && !Settings::ReducedMotion();
}
}  // namespace

void BendingManager::OnCreate() {
    ShowBending(WantsBending());
}

void BendingManager::OnEnable() {
    Engine::Current().Pipeline().AddBeginCameraHook(&BendingManager::OnBeginCameraRendering);
    Engine::Current().Pipeline().AddEndCameraHook(&BendingManager::OnEndCameraRendering);
}

// Reduced motion can be switched on mid-level, from the settings screen.
void BendingManager::OnFrame() {
    const bool bent = WantsBending();
    if (bent != isBent)
        ShowBending(bent);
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

void BendingManager::ShowBending(bool bent) {
    if (bent) {
        Shader::EnableKeyword(BENDING_FEATURE);
    } else {
        Shader::DisableKeyword(BENDING_FEATURE);
    }
    isBent = bent;
}
