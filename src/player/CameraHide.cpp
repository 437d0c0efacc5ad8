/*
 * Both frame hooks are empty, so attaching this behaviour changes nothing.
 */
#include "player/CameraHide.h"

void CameraHide::OnFirstFrame() {}

void CameraHide::OnFrame() {}
