#include "app/Registrations.h"

void RegisterLevelTypes(TypeRegistry& /*registry*/) {}
