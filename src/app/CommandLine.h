#pragma once

#include <string>
#include <vector>

#include "app/RunOptions.h"
#include "platform/core/Result.h"

// Reads the words after the program name. A bad word gives a message that says what is
// accepted.
[[nodiscard]] Result<RunOptions> ParseCommandLine(const std::vector<std::string>& args);

// A subcommand (solve, save show) with --help or -h among its words: the usage is wanted,
// whatever else the words say.
[[nodiscard]] bool AsksForHelp(const std::vector<std::string>& args);

// The text of --help.
[[nodiscard]] std::string UsageText();
