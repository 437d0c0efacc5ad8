#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs `work` in a copy of this process and returns the bytes it produced. The copy starts
// from this process's exact state and dies with everything it changed, so for a deterministic
// game it is a saved point that costs no replay. Empty when the copy could not be made or did
// not end normally.
[[nodiscard]] std::optional<std::string> RunInCopy(const std::function<std::string()>& work);
