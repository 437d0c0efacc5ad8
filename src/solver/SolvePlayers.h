#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `heartrun solve --scene N --players N [--profile weak|novice|expert] [--seed N] [--jobs N]
// [--report FILE] [--assets DIR] [--data-dir DIR]`: plays the level's first life N times with
// simulated players of the profile, each in its own copy of the process, and prints how many
// finish (with the 95 % interval), survival by checkpoint section, deaths per 5-s window and
// what killed them; --report writes the same as JSON. Exit 0 when played, 1 when the runs
// could not be made, 2 for a bad command line or scene.
[[nodiscard]] int RunSolvePlayers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
