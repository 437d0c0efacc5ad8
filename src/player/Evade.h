#pragma once

#include "platform/core/Behaviour.h"

// Kept so that scenes which attach it still load; it has no effect.
class Evade final : public Behaviour {};
