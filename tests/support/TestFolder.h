#pragma once

#include <string>
#include <vector>

// An empty folder of the running test's own under the temporary folder: named by prefix,
// suite, test and process, so neither two tests nor two builds' runs at once share one.
[[nodiscard]] std::string FreshTestFolder(const std::string& prefix);

// The names in a folder, sorted, so a whole folder compares at once (no leftover files).
[[nodiscard]] std::vector<std::string> FolderEntries(const std::string& folder);
