#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LiveList.h"

// Draws its object and everything below it between the poses of the last two physics
// steps, so motion made in fixed steps looks even at any display rate. With
// `followPositionOf` set, the object is drawn shifted by what that object's drawn position
// adds to its simulated one instead: a camera that follows a rig in its frame hook stays
// with the rig as drawn. Only drawing changes; transforms stay as the simulation left them.
class InterpolatedPose final : public Component {
public:
    SceneObject* followPositionOf = nullptr;

    ~InterpolatedPose() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // The engine's calls: around every physics step, and once a frame before drawing with
    // how far, in steps, the clock has run past the last step.
    static void BeginStep(const LiveList<InterpolatedPose>& poses);
    static void EndStep(const LiveList<InterpolatedPose>& poses);
    static void UpdateDrawCorrections(const LiveList<InterpolatedPose>& poses, float stepFraction);

    // The world matrix `object` is drawn with: its own under the nearest correction on it
    // or an ancestor.
    [[nodiscard]] static glm::mat4 DrawMatrix(const SceneObject& object);
    // What maps a simulated world pose of `object` to its drawn one; null when none does.
    [[nodiscard]] static const glm::mat4* FindDrawCorrection(const SceneObject& object);

private:
    void UpdateOwnCorrection(float stepFraction);
    void UpdateFollowCorrection();

    LiveEntry<InterpolatedPose> live;
    ObjectHandle followed;
    glm::vec3 previousPosition{0.0f};
    glm::vec3 currentPosition{0.0f};
    glm::quat previousRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::mat4 correction{1.0f};
    bool stepped = false;
    bool follows = false;
};
