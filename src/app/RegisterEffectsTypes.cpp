#include "app/Registrations.h"
#include "effects/BendingManager.h"
#include "effects/ColourSafePalette.h"
#include "effects/Dithering.h"
#include "effects/SeenAs.h"
#include "platform/scene/TypeRegistry.h"

void RegisterEffectsTypes(TypeRegistry& registry) {
    registry.Component<BendingManager>("BendingManager");
    registry.Component<Dithering>("Dithering");
    registry.Component<ColourSafePalette>("ColourSafePalette");
    registry.Component<SeenAs>("SeenAs").Field("role", &SeenAs::role);
}
