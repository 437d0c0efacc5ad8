#include "player/KeepRunnerAtBottom.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "settings/Settings.h"

void KeepRunnerAtBottom::OnFrame() {
    Follow();
}

void KeepRunnerAtBottom::OnPausedFrame() {
    Follow();
}

void KeepRunnerAtBottom::Follow() {
    Camera* camera = Camera::Main();
    if (camera == nullptr)
        return;
    camera->RollWith(Settings::KeepRunnerAtBottom() ? rig : nullptr);
}
