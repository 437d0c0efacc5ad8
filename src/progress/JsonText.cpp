/*
 * Formats one bool, int or float as a JSON token, filtering out non-finite floats first because
 * snprintf would print them as bare nan or inf.
 */
#include "progress/JsonText.h"

#include <cmath>
#include <cstdio>

std::string JsonText(bool value) {
    return value ? "true" : "false";
}

std::string JsonText(int value) {
    return std::to_string(value);
}

std::string JsonText(float value) {
    if (std::isnan(value))
        return "\"NaN\"";
    if (std::isinf(value))
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}
