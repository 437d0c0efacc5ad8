#include "timetrial/CronometroMode.h"

#include <cmath>

#include "leveltable/LevelTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "settings/Settings.h"
#include "timetrial/TimeText.h"

void CronometroMode::OnCreate() {
    SceneObject* gm = SceneObject::Find("GM");
    data = gm != nullptr ? gm->GetComponent<GData>() : nullptr;
    if (data == nullptr)
        Log::Error("timetrial", Object().Path(), "#CronometroMode: no GData on an object named GM");
    // The store is read as it is: reloading the file here would drop what changed since the
    // level began (shields used or granted).
    scene = &Engine::Current().ActiveScene();
    // Needs the scene set just above, whose index picks the level's fields.
    Setimer();
}

void CronometroMode::OnFirstFrame() {
    startTime = Time::PhysicsStep();
    if (bestTimer != nullptr)
        bestTimer->SetText(TimeText(minutes, seconds));
    ShowTimer();
    stepsTaken = 0;
    SceneObject* rig = SceneObject::Find("Player");
    if (rig == nullptr || scene == nullptr)
        return;
    if (!recorder.Start(*scene, *rig))
        Log::Error("timetrial", Object().Path(),
                   "#CronometroMode: the Player has no runner; no ghost is recorded");
    const LevelProgress* level = LevelFieldsFor(scene->Index());
    if (level != nullptr && Settings::Ghosts())
        (void)ghost.Start(*scene, level->ghost, *rig);
}

void CronometroMode::OnPhysicsStep() {
    recorder.Sample(stepsTaken);
    ghost.Step(stepsTaken);
    ++stepsTaken;
}

void CronometroMode::RunnerFinished() {
    recorder.Finish(stepsTaken - 1, startTime);
}

GhostRun CronometroMode::RecordedRun(float time) const {
    if (!recorder.HasRun())
        return {};
    GhostRun run = recorder.Run();
    run.time = time;
    return run;
}

void CronometroMode::OnFrame() {
    const bool paused =
        (canvas1 != nullptr && canvas1->IsActiveSelf()) || (canvas2 != nullptr && canvas2->IsActiveSelf());
    if (!paused)
        startTime += Time::Frame();
    ShowTimer();
}

void CronometroMode::Setimer() {
    const LevelProgress* fields = scene != nullptr ? LevelFieldsFor(scene->Index()) : nullptr;
    if (fields == nullptr)
        return;
    const double t = fields->time;
    if (!std::isfinite(t))
        return;
    minutes = static_cast<float>(std::floor(t / 60.0));
    seconds = static_cast<float>(std::floor(std::fmod(t, 60.0)));
}

void CronometroMode::ShowTimer() {
    if (timer == nullptr)
        return;
    const double t = startTime;
    const double wholeMinutes = std::isfinite(t) ? std::floor(t / 60.0) : 0.0;
    const double wholeSeconds = std::isfinite(t) ? std::floor(std::fmod(t, 60.0)) : 0.0;
    // Both shown values start at -1, which no time from zero up can give, so the first call writes
    // the label.
    if (wholeMinutes == shownMinutes && wholeSeconds == shownSeconds)
        return;
    shownMinutes = wholeMinutes;
    shownSeconds = wholeSeconds;
    timer->SetText(TimeText(startTime));
}
