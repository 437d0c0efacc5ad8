#include "app/Registrations.h"

void RegisterEffectsTypes(TypeRegistry& /*registry*/) {}
