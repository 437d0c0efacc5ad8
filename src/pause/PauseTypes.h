#pragma once

class TypeRegistry;

// The behaviour types of the level's pause: their scene-configured fields and bindable operations.
void RegisterPauseTypes(TypeRegistry& registry);
