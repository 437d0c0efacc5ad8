#pragma once

class TypeRegistry;

// The behaviour types of the time trial and its ghost: their scene-configured fields and bindable operations.
void RegisterTimeTrialTypes(TypeRegistry& registry);
