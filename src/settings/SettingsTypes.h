#pragma once

class TypeRegistry;

// The behaviour types of the settings screen: their scene-configured fields and bindable operations.
void RegisterSettingsTypes(TypeRegistry& registry);
