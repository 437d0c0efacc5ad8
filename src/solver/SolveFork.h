#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs `work` in a copy of this process and returns the bytes it produced. The copy starts
// from this process's exact state and dies with everything it changed, so for a deterministic
// game it is a saved point that costs no replay. Empty when the copy could not be made or did
// not end normally.
[[nodiscard]] std::optional<std::string> RunInCopy(const std::function<std::string()>& work);

// Runs `work(0)` to `work(count - 1)`, each in its own copy of this process, at most `jobs` at
// a time. `told(index, bytes)` hears each as it ends, in the order they end (empty bytes as for
// RunInCopy). False when a copy could not be started.
[[nodiscard]] bool RunInCopies(int count, int jobs, const std::function<std::string(int)>& work,
                               const std::function<void(int, const std::optional<std::string>&)>& told);
