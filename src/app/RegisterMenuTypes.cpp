#include "app/Registrations.h"

void RegisterMenuTypes(TypeRegistry& /*registry*/) {}
