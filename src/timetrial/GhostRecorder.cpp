#include "timetrial/GhostRecorder.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "player/Detector.h"
#include "player/MoveAhead.h"
#include "player/PlayerComponent.h"
#include "player/RotateAxisZ.h"
#include "progress/GData.h"

bool GhostRecorder::Start(Scene& scene, SceneObject& runner) {
    rig = &runner;
    move = rig->GetComponent<MoveAhead>();
    turn = rig->GetComponent<RotateAxisZ>();
    player = rig->GetComponentInChildren<PlayerComponent>(true);
    if (move == nullptr || turn == nullptr || player == nullptr)
        return false;
    model = &scene.CreateObject("Ghost Recording");
    model->SetActive(false);
    body.baseSpeed = move->baseSpeed;
    body.rotSpeed = turn->rotSpeed;
    body.maxSpeed = turn->maxSpeed;
    body.boostGain = turn->modificadorDeVel;
    body.center = turn->center;
    run = GhostRun{};
    run.changes.reserve(GhostRun::MaxChanges);  // no growth while the trial runs
    started = true;
    overflowed = false;
    return true;
}

void GhostRecorder::Add(const GhostChange& change) {
    if (run.changes.size() >= GhostRun::MaxChanges) {
        overflowed = true;
        return;
    }
    run.changes.push_back(change);
}

void GhostRecorder::Sample(std::int32_t step) {
    if (!started || overflowed || run.finishStep > 0)
        return;
    if (step > GhostRun::MaxSteps) {
        overflowed = true;
        return;
    }
    const bool first = step == 0;
    body.boost = GData::canBoost;
    if (first)
        run.boost = body.boost;
    NotePose(step, first);
    NoteDrive(step, first);
    body.Step(*model);
}

void GhostRecorder::NotePose(std::int32_t step, bool first) {
    const glm::vec3 position = rig->Position();
    const glm::quat rotation = rig->Rotation();
    if (first || position != model->Position() || rotation != model->Rotation()) {
        GhostChange change{.step = step, .kind = GhostChange::Kind::Pose};
        change.position = position;
        change.rotation = rotation;
        Add(change);
        model->SetPosition(position);
        model->SetRotation(rotation);
    }
}

void GhostRecorder::NoteDrive(std::int32_t step, bool first) {
    if (first || player->isRunning != body.running) {
        Add({.step = step, .kind = GhostChange::Kind::Running, .running = player->isRunning});
        body.running = player->isRunning;
    }
    if (first || Detector::izquierdaBool != body.left || Detector::derechaBool != body.right) {
        Add({.step = step,
             .kind = GhostChange::Kind::Steer,
             .left = Detector::izquierdaBool,
             .right = Detector::derechaBool});
        body.left = Detector::izquierdaBool;
        body.right = Detector::derechaBool;
    }
    if (first || move->speed != body.forward || turn->speed != body.lateral) {
        Add({.step = step,
             .kind = GhostChange::Kind::Speeds,
             .forward = move->speed,
             .lateral = turn->speed});
        body.forward = move->speed;
        body.lateral = turn->speed;
    }
}

void GhostRecorder::Finish(std::int32_t step, float time) {
    if (!started || overflowed || run.finishStep > 0 || step <= 0)
        return;
    run.finishStep = step;
    run.time = time;
}
