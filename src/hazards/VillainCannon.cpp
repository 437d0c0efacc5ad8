#include "hazards/VillainCannon.h"

void VillainCannon::OnDisable() { StopAllRoutines(); }

void VillainCannon::OnTriggerShooter() { StartCanon(); }

void VillainCannon::EndCanon() { StopAllRoutines(); }

void VillainCannon::StartCanon() {}

void VillainCannon::StopForzado() { EndCanon(); }

Routine VillainCannon::Moving() { co_return; }

Routine VillainCannon::Shooting() { co_return; }
