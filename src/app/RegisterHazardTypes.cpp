#include "app/Registrations.h"

void RegisterHazardTypes(TypeRegistry& /*registry*/) {}
