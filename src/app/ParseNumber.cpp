/*
 * Checks a text against a strict decimal form by hand, then lets strtod compute the value and
 * refuses results out of range.
 */
#include "app/ParseNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The conversion function also takes hexadecimal, infinities, NaNs and leading blanks;
// only the decimal form is let through to it.
bool IsDecimal(const std::string& text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." does not.
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
        ++digits;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && IsDigit(text[at]); ++at)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        std::size_t exponentDigits = 0;
        for (; at < text.size() && IsDigit(text[at]); ++at)
            ++exponentDigits;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (exponentDigits == 0)
            return false;
    }
    return at == text.size();
}

}  // namespace

bool ParseFiniteNumber(const std::string& text, double& out) {
    if (!IsDecimal(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Well-formed text can still be too large: "1e999" sets errno and gives infinity, so out is
    // left untouched.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
