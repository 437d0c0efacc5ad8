#pragma once

class TypeRegistry;

// The behaviour types of the hazards: walls, torpedoes, missiles, mines, the villain and its cannon: their
// scene-configured fields and bindable operations.
void RegisterHazardTypes(TypeRegistry& registry);
