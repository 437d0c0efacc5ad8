#pragma once

#include <string>

// Values as JSON text for reports and the save viewer. Floats keep 9 significant digits,
// enough to give back the same float; JSON has no NaN or infinities, so those become the
// strings "NaN", "Infinity" and "-Infinity".
[[nodiscard]] std::string JsonText(bool value);
[[nodiscard]] std::string JsonText(int value);
[[nodiscard]] std::string JsonText(float value);
