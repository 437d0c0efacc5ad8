#pragma once

#include <string>
#include <vector>

#include "app/RunOptions.h"
#include "platform/core/Result.h"

// Reads the words after the program name. A bad word gives a message that says what is
// accepted.
[[nodiscard]] Result<RunOptions> ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
[[nodiscard]] std::string UsageText();
