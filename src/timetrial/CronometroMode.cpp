#include "timetrial/CronometroMode.h"

#include <cmath>

#include "level/LevelTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/TextLabel.h"
#include "progress/GData.h"
#include "timetrial/TimeText.h"

void CronometroMode::OnCreate() {
    SceneObject* gm = SceneObject::Find("GM");
    data = gm != nullptr ? gm->GetComponent<GData>() : nullptr;
    if (data == nullptr)
        Log::Error("timetrial", Object().Path(), "#CronometroMode: no GData on an object named GM");
    // The store is read as it is: reloading the file here would drop what changed since the
    // level began (shields used or granted).
    scene = &Engine::Current().ActiveScene();
    Setimer();
}

void CronometroMode::OnFirstFrame() {
    startTime = Time::PhysicsStep();
    if (bestTimer != nullptr)
        bestTimer->SetText(TimeText(minutes, seconds));
    ShowTimer();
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
    if (wholeMinutes == shownMinutes && wholeSeconds == shownSeconds)
        return;
    shownMinutes = wholeMinutes;
    shownSeconds = wholeSeconds;
    timer->SetText(TimeText(startTime));
}
