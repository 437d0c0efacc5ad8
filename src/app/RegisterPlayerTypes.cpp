#include "app/Registrations.h"

void RegisterPlayerTypes(TypeRegistry& /*registry*/) {}
