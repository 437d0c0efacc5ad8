#include "app/Registrations.h"

void RegisterProgressTypes(TypeRegistry& /*registry*/) {}
