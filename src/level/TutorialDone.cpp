#include "level/TutorialDone.h"

#include "level/TutorialSteps.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "player/Detector.h"
#include "progress/GData.h"

void TutorialDone::OnFirstFrame() {
    level = GData::level1Tutorial;
    SceneObject* gm = SceneObject::Find("GM");
    data = gm != nullptr ? gm->GetComponent<GData>() : nullptr;
    if (data == nullptr)
        Log::Error("level", Object().Path(), "#TutorialDone: no GData on an object named GM");
    overlay = canvas != nullptr ? canvas->Handle() : ObjectHandle();
    shownAt = Engine::Current().Now();
    SceneObject* shown = overlay.Get();
    // With no overlay there is nothing to show, but OnFrame still runs its wait and records the
    // tutorial as done.
    if (shown == nullptr)
        return;
    if (!level) {
        shown->SetActive(true);
    } else {
        SceneObject::Destroy(*shown);
    }
}

void TutorialDone::OnFrame() {
    if (level)
        return;
    if (steps != nullptr) {
        if (steps->Done())
            Finish();
        return;
    }
    // A side chosen while the overlay is still being read counts: the first press latches it.
    hasSteered = hasSteered || Detector::izquierdaBool || Detector::derechaBool;
    if (hasSteered && Engine::Current().Now() - shownAt >= seconds)
        Finish();
}

void TutorialDone::Finish() {
    // Both flags are set before SaveGame: the static one so the save finds it, the local one so
    // that Finish runs only once.
    level = true;
    GData::level1Tutorial = true;
    if (data != nullptr)
        data->SaveGame();
    if (SceneObject* shown = overlay.Get())
        SceneObject::Destroy(*shown);
}
