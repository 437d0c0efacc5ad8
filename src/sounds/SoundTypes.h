#pragma once

class TypeRegistry;

// The behaviour types of the game's sounds and music: their scene-configured fields and bindable operations.
void RegisterSoundTypes(TypeRegistry& registry);
