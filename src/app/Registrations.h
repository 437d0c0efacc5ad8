#pragma once

class TypeRegistry;

// Every behaviour type of the program: the engine's components first, then each game folder's,
// which it registers beside its behaviours.
void RegisterAllTypes(TypeRegistry& registry);
