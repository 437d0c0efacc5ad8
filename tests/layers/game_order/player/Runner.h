#pragma once

#include "platform/core/Object.h"

// Broken on purpose: the lower folder reaches up to one that includes it.
#include "hazards/Wall.h"

class Runner {};
