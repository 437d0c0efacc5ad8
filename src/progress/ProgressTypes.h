#pragma once

class TypeRegistry;

// The behaviour types of the save and its notices: their scene-configured fields and bindable operations.
void RegisterProgressTypes(TypeRegistry& registry);
