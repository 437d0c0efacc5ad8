#pragma once

#include <string>

// The whole text as a finite decimal number ("12", "-0.5", ".25", "1e3"); false for anything
// else ("", "1x", "0x10", "inf", "nan", " 1"): times and places are written in decimals.
[[nodiscard]] bool ParseFiniteNumber(const std::string& text, double& out);
