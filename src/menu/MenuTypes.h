#pragma once

class TypeRegistry;

// The behaviour types of the main menu, the level select and the shop: their scene-configured fields and
// bindable operations.
void RegisterMenuTypes(TypeRegistry& registry);
