#include "sounds/SoundTypes.h"

#include "hazards/Mine.h"
#include "hazards/Missile.h"
#include "hazards/VillainCannon.h"
#include "platform/audio/AudioMix.h"
#include "platform/audio/SoundSource.h"
#include "platform/scene/TypeRegistry.h"
#include "sounds/CannonChargeWarning.h"
#include "sounds/EventJingle.h"
#include "sounds/LaunchWarning.h"
#include "sounds/MineWarning.h"
#include "sounds/MissileLockWarning.h"
#include "sounds/MusicDucker.h"
#include "sounds/VolumeFromSettings.h"

void RegisterSoundTypes(TypeRegistry& registry) {
    registry.Component<VolumeFromSettings>("VolumeFromSettings").Field("mix", &VolumeFromSettings::mix);
    registry.Component<MusicDucker>("MusicDucker")
        .Field("music", &MusicDucker::music)
        .Field("screens", &MusicDucker::screens)
        .Field("volume", &MusicDucker::volume)
        .Field("loweredVolume", &MusicDucker::loweredVolume);
    registry.Component<EventJingle>("EventJingle")
        .Field("eventKind", &EventJingle::eventKind)
        .Field("sound", &EventJingle::sound);
    registry.Component<MissileLockWarning>("MissileLockWarning")
        .Field("missile", &MissileLockWarning::missile)
        .Field("sound", &MissileLockWarning::sound)
        .Field("farDistance", &MissileLockWarning::farDistance)
        .Field("lowPitch", &MissileLockWarning::lowPitch)
        .Field("highPitch", &MissileLockWarning::highPitch);
    registry.Component<MineWarning>("MineWarning")
        .Field("mine", &MineWarning::mine)
        .Field("flight", &MineWarning::flight)
        .Field("landing", &MineWarning::landing);
    registry.Component<CannonChargeWarning>("CannonChargeWarning")
        .Field("cannon", &CannonChargeWarning::cannon)
        .Field("sound", &CannonChargeWarning::sound)
        .Field("leadSeconds", &CannonChargeWarning::leadSeconds);
    registry.Component<LaunchWarning>("LaunchWarning").Field("sound", &LaunchWarning::sound);
}
