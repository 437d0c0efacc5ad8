/*
 * Registers three effect components by name alone, with no fields or operations attached to them.
 */
#include "app/Registrations.h"
#include "effects/BendingManager.h"
#include "effects/ColourSafePalette.h"
#include "effects/Dithering.h"
#include "platform/scene/TypeRegistry.h"

void RegisterEffectsTypes(TypeRegistry& registry) {
    registry.Component<BendingManager>("BendingManager");
    registry.Component<Dithering>("Dithering");
    registry.Component<ColourSafePalette>("ColourSafePalette");
}
