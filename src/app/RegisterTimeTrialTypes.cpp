#include "app/Registrations.h"

void RegisterTimeTrialTypes(TypeRegistry& /*registry*/) {}
