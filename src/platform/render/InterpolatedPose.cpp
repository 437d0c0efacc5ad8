#include "platform/render/InterpolatedPose.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Lent.h"
#include "platform/render/LiveList.h"

InterpolatedPose::~InterpolatedPose() = default;

void InterpolatedPose::OnCreate() {
    live.Join(Lent<LiveLists>::Current().interpolatedPoses, *this);
}

// A reactivated object (a respawn, a pooled copy) starts from where it is now, never from
// where it was when it went away.
void InterpolatedPose::OnEnable() {
    follows = followPositionOf != nullptr;
    followed = follows ? followPositionOf->Handle() : ObjectHandle();
    previousPosition = currentPosition = Object().Position();
    previousRotation = currentRotation = Object().Rotation();
    correction = glm::mat4(1.0f);
    stepped = false;
    Object().SetDrawCorrection(&correction);
}

void InterpolatedPose::OnDisable() {
    if (Object().DrawCorrection() == &correction)
        Object().SetDrawCorrection(nullptr);
}

void InterpolatedPose::BeginStep(const LiveList<InterpolatedPose>& poses) {
    for (InterpolatedPose* pose : poses.All()) {
        if (!pose->IsLive() || pose->follows)
            continue;
        pose->previousPosition = pose->Object().Position();
        pose->previousRotation = pose->Object().Rotation();
    }
}

void InterpolatedPose::EndStep(const LiveList<InterpolatedPose>& poses) {
    for (InterpolatedPose* pose : poses.All()) {
        if (!pose->IsLive() || pose->follows)
            continue;
        pose->currentPosition = pose->Object().Position();
        pose->currentRotation = pose->Object().Rotation();
        pose->stepped = true;
    }
}

// Followers last: they read the drawn pose of what they follow.
void InterpolatedPose::UpdateDrawCorrections(const LiveList<InterpolatedPose>& poses, float stepFraction) {
    for (InterpolatedPose* pose : poses.All()) {
        if (pose->IsLive() && !pose->follows)
            pose->UpdateOwnCorrection(stepFraction);
    }
    for (InterpolatedPose* pose : poses.All()) {
        if (pose->IsLive() && pose->follows)
            pose->UpdateFollowCorrection();
    }
}

// The step's change is applied about where the object is now, so a move outside the steps
// (a respawn between them) is drawn at its new place, at most one step's motion away.
void InterpolatedPose::UpdateOwnCorrection(float stepFraction) {
    if (!stepped) {
        correction = glm::mat4(1.0f);
        return;
    }
    const glm::vec3 drawnPosition = glm::mix(previousPosition, currentPosition, stepFraction);
    const glm::quat drawnRotation = glm::slerp(previousRotation, currentRotation, stepFraction);
    const glm::vec3 shift = drawnPosition - currentPosition;
    const glm::quat turn = glm::normalize(drawnRotation * glm::inverse(currentRotation));
    const glm::vec3 now = Object().Position();
    correction = glm::translate(glm::mat4(1.0f), now + shift) * glm::mat4_cast(turn) *
                 glm::translate(glm::mat4(1.0f), -now);
}

void InterpolatedPose::UpdateFollowCorrection() {
    const SceneObject* target = followed.Get();
    if (target == nullptr) {
        correction = glm::mat4(1.0f);
        return;
    }
    const glm::vec3 drawn(DrawMatrix(*target)[3]);
    correction = glm::translate(glm::mat4(1.0f), drawn - target->Position());
}

glm::mat4 InterpolatedPose::DrawMatrix(const SceneObject& object) {
    const glm::mat4* correction = FindDrawCorrection(object);
    return correction != nullptr ? *correction * object.WorldMatrix() : object.WorldMatrix();
}

const glm::mat4* InterpolatedPose::FindDrawCorrection(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (const glm::mat4* found = o->DrawCorrection())
            return found;
    }
    return nullptr;
}
