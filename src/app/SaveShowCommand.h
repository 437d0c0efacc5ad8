#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `heartrun save show [--data-dir DIR] [FILE]`: `args` are the words after "save show". Prints the save
// record's members as one JSON object by member name and returns 0; a file that holds no
// save record prints why on the error stream and returns 1; bad usage returns 2.
// Without FILE it reads the save in the data folder: DIR, as the game's --data-dir, or the
// one already set.
int RunSaveShow(const std::vector<std::string>& args);
int RunSaveShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
