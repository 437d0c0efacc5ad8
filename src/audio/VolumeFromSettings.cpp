#include "audio/VolumeFromSettings.h"

#include "audio/VolumeSettings.h"
#include "platform/audio/AudioMix.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void VolumeFromSettings::OnCreate() {
    if (mix == nullptr) {
        Log::Error("audio", Object().Path(), "#VolumeFromSettings: no mix to set");
        return;
    }
    const VolumeSettings settings = ReadVolumeSettings(App::DataFolder());
    mix->musicVolume = settings.musicVolume;
    mix->effectsVolume = settings.effectsVolume;
}
