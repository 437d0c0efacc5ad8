#include "level/PlayKiss.h"

#include "platform/core/SceneObject.h"

void PlayKiss::PKiss() {
    StartRoutine(Play());
}

Routine PlayKiss::Play() {
    co_await Seconds(1.0);
    if (audio != nullptr)
        audio->SetActive(true);
    co_await Seconds(1.0);
    // Ends this sequence and any later one still waiting, as one kiss.
    StopAllRoutines();
}
