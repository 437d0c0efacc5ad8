#include "player/FollowCamera.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

void FollowCamera::OnFirstFrame() {
    // A scene that sets its own fit keeps it.
    if (Camera* camera = Object().GetComponent<Camera>();
        camera != nullptr && camera->narrowestAspect <= 0.0f)
        camera->narrowestAspect = LevelAspect;
    player = SceneObject::Find("PivotCamera");
    if (player == nullptr) {
        Log::Error("player", Object().Path(),
                   "#FollowCamera: no object named PivotCamera; the camera stays put");
        return;
    }
    offset = Object().Position() - player->Position();
}

void FollowCamera::OnFrame() {
    if (player == nullptr)
        return;
    Object().SetPosition(player->Position() + offset);
}
