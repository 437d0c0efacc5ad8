#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Lent.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/LiveList.h"

Camera::~Camera() {
    // A camera disabled and later destroyed counts twice; callers only look for a change.
    ++liveEnds;
}

void Camera::OnCreate() {
    live.Join(Lent<LiveLists>::Current().cameras, *this);
}

void Camera::OnDisable() {
    ++liveEnds;
}

Camera* Camera::Main() {
    const LiveLists* lists = Lent<LiveLists>::Get();
    if (lists == nullptr)
        return nullptr;
    const Scene* active = &Runtime::Current().ActiveScene();
    Camera* first = nullptr;
    for (Camera* camera : lists->cameras.All()) {
        if (!camera->IsLive() || &camera->Object().OwnerScene() != active)
            continue;
        if (camera->Object().CompareTag("MainCamera"))
            return camera;
        if (first == nullptr)
            first = camera;
    }
    return first;
}

namespace {

// The turn about the world Z line through the object's drawn position by its drawn roll.
glm::mat4 RollOf(const SceneObject& object) {
    const glm::mat4 drawn = InterpolatedPose::DrawMatrix(object);
    const float roll = std::atan2(drawn[0][1], drawn[0][0]);
    const glm::vec3 through(drawn[3].x, drawn[3].y, 0.0f);
    return glm::translate(glm::mat4(1.0f), through) * glm::rotate(glm::mat4(1.0f), roll, glm::vec3(0, 0, 1)) *
           glm::translate(glm::mat4(1.0f), -through);
}

}  // namespace

void Camera::RollWith(const SceneObject* object) {
    rollWith = object != nullptr ? object->Handle() : ObjectHandle();
}

glm::mat4 Camera::WorldToViewMatrix() const {
    const SceneObject& object = Object();
    const glm::mat4 rotation = glm::mat4_cast(object.Rotation());
    glm::mat4 cameraToWorld = rotation;
    cameraToWorld[3] = glm::vec4(object.Position(), 1.0f);
    if (const glm::mat4* correction = InterpolatedPose::FindDrawCorrection(object))
        cameraToWorld = *correction * cameraToWorld;
    if (const SceneObject* rolled = rollWith.Get())
        cameraToWorld = RollOf(*rolled) * cameraToWorld;
    const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(DrawnFieldOfView()), aspect, nearClip, farClip);
}

float Camera::DrawnFieldOfView() const {
    if (narrowestAspect <= 0.0f || aspect <= 0.0f || aspect >= narrowestAspect)
        return fieldOfView;
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * narrowestAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfTan));
}

glm::mat4 Camera::CullingMatrix() const {
    if (hasCullingOverride)
        return cullingOverride;
    return ProjectionMatrix() * WorldToViewMatrix();
}

void Camera::SetCullingMatrix(const glm::mat4& matrix) {
    cullingOverride = matrix;
    hasCullingOverride = true;
}

void Camera::ResetCullingMatrix() {
    hasCullingOverride = false;
}
