#pragma once

// Plays, from the start, the sound source on the active object named "BOOM", the
// explosion sound shared by every exploding projectile. A scene without one stays silent.
void PlayExplosionSound();
