/*
 * Runs the registration functions in a fixed order on one shared registry; a new group of types is
 * registered only once its call is added here.
 */
#include "app/Registrations.h"
#include "platform/scene/EngineTypes.h"
#include "platform/scene/TypeRegistry.h"

void RegisterAllTypes(TypeRegistry& registry) {
    RegisterEngineTypes(registry);
    RegisterLevelTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterHazardTypes(registry);
    RegisterProgressTypes(registry);
    RegisterMenuTypes(registry);
    RegisterTimeTrialTypes(registry);
    RegisterEffectsTypes(registry);
    RegisterAudioTypes(registry);
    RegisterSettingsTypes(registry);
}
