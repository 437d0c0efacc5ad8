#include "app/Registrations.h"
#include "platform/scene/TypeRegistry.h"
#include "progress/GData.h"

// The store's fields are static and come from the save file, never from a scene.
void RegisterProgressTypes(TypeRegistry& registry) {
    registry.Component<GData>("GData").Operation("SaveGame", &GData::SaveGame);
}
