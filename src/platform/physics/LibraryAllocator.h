#pragma once

// Routes the collision library's allocations through size-class free lists, so colliders
// entering and leaving the world in steady play (pooled projectiles) reuse memory instead
// of asking the heap each time. Must run before the library's first allocation.
void InstallLibraryAllocator();
