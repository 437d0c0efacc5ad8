#pragma once

#include <string>

// A time in seconds as whole minutes ":" whole seconds, without leading zeros: 65 reads
// "1:5", 59.9 reads "0:59", 3600 reads "60:0". A value that is not finite reads "0:0".
[[nodiscard]] std::string TimeText(float seconds);
// Two whole numbers already split, written the same way.
[[nodiscard]] std::string TimeText(float minutes, float seconds);
