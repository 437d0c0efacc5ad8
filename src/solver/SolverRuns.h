#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/RunOptions.h"
#include "solver/TemporaryFolder.h"

// What every mode of `heartrun solve` does before its first run: a data folder of its own
// when none is named (the runs must never touch the player's save, and each starts from an
// empty one), the program options applied, and the log kept off the terminal, which the
// command's own lines use.
class SolverRuns {
public:
    // False after telling `err` why the runs cannot be made; `run.dataDir` names the folder.
    [[nodiscard]] bool Prepare(RunOptions& run, const std::string& folderPrefix, std::ostream& err);

private:
    std::optional<TemporaryFolder> madeFolder;  // removed when the command is done
};
