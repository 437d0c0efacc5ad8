#include "sounds/MusicDucker.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"

void MusicDucker::OnFrame() {
    if (music == nullptr)
        return;
    bool covered = false;
    for (const SceneObject* screen : screens)
        covered = covered || (screen != nullptr && screen->IsActive());
    music->volume = covered ? loweredVolume : volume;
}
