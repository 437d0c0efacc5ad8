#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Helpers for tests that run the built program from the command line.

[[nodiscard]] std::string ReadWholeFile(const std::string& path);
// Single quotes for the shell; test paths hold no quote of their own.
[[nodiscard]] std::string Quoted(const std::string& text);
// Runs a shell command and returns its exit status; its standard output goes to `output` when
// given, its standard error is dropped.
int RunCommand(const std::string& command, std::string* output = nullptr);
// The text as JSON; a test failure naming `what` when it is not.
[[nodiscard]] nlohmann::json ParseJsonOrFail(const std::string& text, const std::string& what);
