#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `heartrun solve --scene N [--goal finish|hearts|black-heart] [--out FILE] [--report FILE]
// [--script FILE] [--horizon S] [--seed N] [--assets DIR] [--data-dir DIR]`: searches the live
// headless game for a steering line that meets the goal, prints what it found and how many
// runs it took, writes it as a script, and measures the level's difficulty along the
// finishing line (the one found, or the one a given script steers). `args` are the words
// after "solve". Exit 0 when found, 1 when not, 2 for a bad command line or scene.
[[nodiscard]] int RunSolve(const std::vector<std::string>& args);
[[nodiscard]] int RunSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
