#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LiveList.h"

// A view of the scene. It looks along its object's +Z; its world-to-view matrix flips Z
// into the OpenGL convention (view space looks along -Z). Distance fog blends towards the
// clear colour between fogStart and fogEnd.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // On a surface narrower than this (width over height) the camera keeps the horizontal
    // view it has at this shape and widens the vertical one, so a tall phone shows as much
    // across as the shape the scene was laid out for; 0 keeps the vertical view always.
    float narrowestAspect = 0.0f;
    float nearClip = 0.3f;
    float farClip = 500.0f;
    glm::vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    float fogStart = 120.0f;
    float fogEnd = 360.0f;
    int depth = 0;  // cameras render in increasing depth

    ~Camera() override;
    void OnCreate() override;
    void OnDisable() override;

    // Counts every camera that stopped being live (disabled or destroyed): a camera kept
    // from Main() is still live while this count is unchanged, which per-frame code checks
    // far more cheaply than the camera's object.
    [[nodiscard]] static std::uint64_t LiveEnds() { return liveEnds; }

    // The camera tagged "MainCamera", else the first live camera of the active scene.
    [[nodiscard]] static Camera* Main();

    // From where the camera is drawn, which can lie between its last two physics steps.
    [[nodiscard]] glm::mat4 WorldToViewMatrix() const;
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;
    // The vertical field of view drawn at the current aspect, degrees.
    [[nodiscard]] float DrawnFieldOfView() const;
    // What culling uses: an override when one is set, else projection × view.
    [[nodiscard]] glm::mat4 CullingMatrix() const;
    void SetCullingMatrix(const glm::mat4& matrix);
    // Back to the culling that the camera's own projection and view give.
    void ResetCullingMatrix();
    [[nodiscard]] bool HasCullingOverride() const { return hasCullingOverride; }

    // Drawn turned about the world Z line through `object` by the roll `object` is drawn with,
    // so that object keeps its place on screen however it turns; null for no roll. Only
    // drawing (and culling) sees the turn: the camera's transform stays as it is.
    void RollWith(const SceneObject* object);
    [[nodiscard]] bool Rolls() const { return rollWith.IsAlive(); }

    // Width over height of the surface it draws to; the renderer sets it.
    void SetAspect(float value) { aspect = value; }
    [[nodiscard]] float Aspect() const { return aspect; }

private:
    static inline std::uint64_t liveEnds = 0;

    LiveEntry<Camera> live;
    ObjectHandle rollWith;
    glm::mat4 cullingOverride{1.0f};
    bool hasCullingOverride = false;
    float aspect = 16.0f / 9.0f;
};
