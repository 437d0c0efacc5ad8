#pragma once

#include <string>

// An achievement ("logro") as data: a name and an identifier. Nothing in the game reads them
// yet; level controllers list the achievements of their level.
struct Logro {
    std::string nombreLogro;
    std::string idLogro;
};
