#pragma once

class TypeRegistry;

// Each game folder registers its behaviour types, their scene-configured fields and their
// bindable operations. RegisterAllTypes calls them all, engine components first.
void RegisterEngineTypes(TypeRegistry& registry);
void RegisterLevelTypes(TypeRegistry& registry);
void RegisterPlayerTypes(TypeRegistry& registry);
void RegisterHazardTypes(TypeRegistry& registry);
void RegisterProgressTypes(TypeRegistry& registry);
void RegisterMenuTypes(TypeRegistry& registry);
void RegisterTimeTrialTypes(TypeRegistry& registry);
void RegisterEffectsTypes(TypeRegistry& registry);
void RegisterAudioTypes(TypeRegistry& registry);
void RegisterSettingsTypes(TypeRegistry& registry);
void RegisterAllTypes(TypeRegistry& registry);
