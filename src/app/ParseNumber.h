#pragma once

#include <string>

// The whole text as a finite decimal number; false for anything else ("", "1x", "inf").
[[nodiscard]] bool ParseFiniteNumber(const std::string& text, double& out);
