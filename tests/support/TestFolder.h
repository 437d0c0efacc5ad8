#pragma once

#include <string>

// An empty folder of the running test's own under the temporary folder: named by prefix,
// suite, test and process, so neither two tests nor two builds' runs at once share one.
[[nodiscard]] std::string FreshTestFolder(const std::string& prefix);
