#pragma once

class TypeRegistry;

// The behaviour types of the level (its rules, its screens, the black heart, checkpoints, the
// time-trial ring and the tutorial): their scene-configured fields and bindable operations.
void RegisterLevelTypes(TypeRegistry& registry);
