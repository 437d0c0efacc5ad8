/*
 * Takes the trigger contact of any collider and does nothing with it.
 */
#include "level/NextLevel.h"

void NextLevel::OnTriggerContact(Collider& /*other*/) {}
