#include "level/TutorialDone.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "progress/GData.h"

void TutorialDone::OnFirstFrame() {
    level = GData::level1Tutorial;
    SceneObject* gm = SceneObject::Find("GM");
    data = gm != nullptr ? gm->GetComponent<GData>() : nullptr;
    if (data == nullptr)
        Log::Error("level", Object().Path(), "#TutorialDone: no GData on an object named GM");
    overlay = canvas != nullptr ? canvas->Handle() : ObjectHandle();
    SceneObject* shown = overlay.Get();
    if (shown == nullptr)
        return;
    if (!level) {
        shown->SetActive(true);
    } else {
        SceneObject::Destroy(*shown);
    }
}

void TutorialDone::OnTriggerContact(Collider& other) {
    if (!other.Object().CompareTag("Player"))
        return;
    level = true;
    GData::level1Tutorial = true;
    if (data != nullptr)
        data->SaveGame();
    if (SceneObject* shown = overlay.Get())
        SceneObject::Destroy(*shown);
}
