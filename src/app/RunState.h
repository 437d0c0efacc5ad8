#pragma once

// Every static that outlives a scene back to its value at application start: the progress
// store, what the save loads found and the notices waiting for the player, the settings as read, the black
// hearts picked up in this run, the time-trial flag, the held steering and the chapter the menu opens on.
// Tests call it between cases so none sees another's progress.
void ResetRunState();
