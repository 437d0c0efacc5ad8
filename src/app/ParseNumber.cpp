#include "app/ParseNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool ParseFiniteNumber(const std::string& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
