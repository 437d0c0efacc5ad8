/*
 * Measures the offset from the pivot to the camera once, on the first frame, then adds it to the
 * pivot's current position on each later update.
 */
#include "player/FollowCamera.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void FollowCamera::OnFirstFrame() {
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
