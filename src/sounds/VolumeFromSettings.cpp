#include "sounds/VolumeFromSettings.h"

#include "platform/audio/AudioMix.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "settings/Settings.h"

void VolumeFromSettings::OnCreate() {
    if (mix == nullptr) {
        Log::Error("audio", Object().Path(), "#VolumeFromSettings: no mix to set");
        return;
    }
    OnFrame();
}

void VolumeFromSettings::OnFrame() {
    if (mix == nullptr)
        return;
    mix->musicVolume = Settings::MusicVolume();
    mix->effectsVolume = Settings::EffectsVolume();
}
