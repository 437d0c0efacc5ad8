#include "looks/LookTypes.h"

#include "looks/BendingManager.h"
#include "looks/ColourSafePalette.h"
#include "looks/Dithering.h"
#include "looks/SeenAs.h"
#include "platform/scene/TypeRegistry.h"

void RegisterLookTypes(TypeRegistry& registry) {
    registry.Component<BendingManager>("BendingManager");
    registry.Component<Dithering>("Dithering");
    registry.Component<ColourSafePalette>("ColourSafePalette");
    registry.Component<SeenAs>("SeenAs").Field("role", &SeenAs::role);
}
