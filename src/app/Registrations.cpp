#include "app/Registrations.h"

#include "hazards/HazardTypes.h"
#include "level/LevelTypes.h"
#include "looks/LookTypes.h"
#include "menu/MenuTypes.h"
#include "pause/PauseTypes.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "progress/ProgressTypes.h"
#include "settings/SettingsTypes.h"
#include "sounds/SoundTypes.h"
#include "timetrial/TimeTrialTypes.h"

void RegisterAllTypes(TypeRegistry& registry) {
    RegisterEngineTypes(registry);
    RegisterLevelTypes(registry);
    RegisterPauseTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterHazardTypes(registry);
    RegisterProgressTypes(registry);
    RegisterMenuTypes(registry);
    RegisterTimeTrialTypes(registry);
    RegisterLookTypes(registry);
    RegisterSoundTypes(registry);
    RegisterSettingsTypes(registry);
}
