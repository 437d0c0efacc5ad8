#pragma once

class TypeRegistry;

// The behaviour types of the runner, its steering, its camera, what it collects and its shield: their
// scene-configured fields and bindable operations.
void RegisterPlayerTypes(TypeRegistry& registry);
