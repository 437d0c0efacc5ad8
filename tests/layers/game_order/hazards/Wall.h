#pragma once

#include "player/Runner.h"

class Wall {};
