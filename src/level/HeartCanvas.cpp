/*
 * Polls the three chapter 1 flags each frame; a list shorter than three icons simply ends the loop
 * early.
 */
#include "level/HeartCanvas.h"

#include "platform/core/SceneObject.h"
#include "progress/GData.h"

void HeartCanvas::OnFrame() {
    const bool stored[3] = {GData::firstBHearth, GData::secondBHearth, GData::thirdBHearth};
    for (std::size_t i = 0; i < 3 && i < corazones.size(); ++i) {
        if (stored[i] && corazones[i] != nullptr)
            corazones[i]->SetActive(true);
    }
}
