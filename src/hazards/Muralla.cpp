/*
 * Meets the hazard interface with an empty response, changing no state.
 */
#include "hazards/Muralla.h"

void Muralla::OnHitThePlayer() {}
