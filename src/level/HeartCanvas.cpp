#include "level/HeartCanvas.h"

#include "platform/core/SceneObject.h"
#include "progress/GData.h"

void HeartCanvas::OnFrame() {
    // The first chapter's black hearts, in its order.
    const std::span<const LevelRow> stored = LevelTable::Chapter(1);
    for (std::size_t i = 0; i < stored.size() && i < corazones.size(); ++i) {
        if (GData::Level(stored[i]).blackHeart && corazones[i] != nullptr)
            corazones[i]->SetActive(true);
    }
}
