// Compiled with the engine's include path, this must build, so that the failure of its
// sibling comes from the layer rule and not from a broken probe.
#include "platform/engine/Engine.h"
