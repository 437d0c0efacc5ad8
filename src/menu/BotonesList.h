#pragma once

#include <vector>

#include "menu/Level.h"

// Every chapter of the level select, in the chapter table's order.
struct BotonesList {
    std::vector<Level> capitulos;  // the chapters, in order
};
