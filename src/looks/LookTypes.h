#pragma once

class TypeRegistry;

// The behaviour types of the game's looks: the bend, the colour-safe palette, dithering: their
// scene-configured fields and bindable operations.
void RegisterLookTypes(TypeRegistry& registry);
