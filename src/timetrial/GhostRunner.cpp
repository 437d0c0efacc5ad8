#include "timetrial/GhostRunner.h"

#include <string>

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/InterpolatedPose.h"
#include "platform/render/MeshRenderer.h"
#include "player/MoveAhead.h"
#include "player/RotateAxisZ.h"

namespace {

// The runner's figure, see-through and pale, at the place it has under the rig.
MeshRenderer* BuildFigure(Scene& scene, SceneObject& root, SceneObject& rig) {
    MeshRenderer* look = rig.GetComponentInChildren<MeshRenderer>(true);
    if (look == nullptr)
        return nullptr;
    SceneObject& figure = scene.CreateObject("Ghost Figure", &root);
    figure.SetLocalPosition(rig.InverseTransformPoint(look->Object().Position()));
    figure.SetLocalRotation(glm::inverse(rig.Rotation()) * look->Object().Rotation());
    figure.SetLocalScale(look->Object().LossyScale());
    MeshRenderer& mesh = figure.Attach<MeshRenderer>();
    mesh.mesh = look->mesh;
    mesh.color = glm::vec4(0.8f, 0.9f, 1.0f, GhostRunner::Opacity);
    mesh.emission = 0.5f;
    return &mesh;
}

}  // namespace

bool GhostRunner::Start(Scene& scene, const GhostRun& best, SceneObject& rig) {
    const MoveAhead* move = rig.GetComponent<MoveAhead>();
    const RotateAxisZ* turn = rig.GetComponent<RotateAxisZ>();
    if (best.Empty() || move == nullptr || turn == nullptr)
        return false;
    run = best;
    next = 0;
    finished = false;
    body = GhostBody{};
    body.baseSpeed = move->baseSpeed;
    body.rotSpeed = turn->rotSpeed;
    body.maxSpeed = turn->maxSpeed;
    body.boostGain = turn->modificadorDeVel;
    body.boost = run.boost;
    body.center = turn->center;
    object = &scene.CreateObject("Ghost");
    object->SetPosition(rig.Position());
    object->SetRotation(rig.Rotation());
    MeshRenderer* figure = BuildFigure(scene, *object, rig);
    object->Attach<InterpolatedPose>();
    scene.Awaken(*object);
    // One pale hue over the figure's own shading: a ghost, never a second player.
    if (figure != nullptr)
        figure->GetMaterial().greyVertices = 1.0f;
    return true;
}

void GhostRunner::Step(std::int32_t step) {
    if (!Running())
        return;
    for (; next < run.changes.size() && run.changes[next].step <= step; ++next) {
        const GhostChange& change = run.changes[next];
        switch (change.kind) {
            case GhostChange::Kind::Pose:
                object->SetPosition(change.position);
                object->SetRotation(change.rotation);
                break;
            case GhostChange::Kind::Running:
                body.running = change.running;
                break;
            case GhostChange::Kind::Steer:
                body.left = change.left;
                body.right = change.right;
                break;
            case GhostChange::Kind::Speeds:
                body.forward = change.forward;
                body.lateral = change.lateral;
                break;
        }
    }
    if (step >= run.finishStep) {
        // Where the best run met the finish line: the ghost waits there.
        finished = true;
        EventLog::Record("ghost", std::to_string(run.time));
        return;
    }
    body.Step(*object);
}
