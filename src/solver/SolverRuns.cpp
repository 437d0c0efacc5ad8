#include "solver/SolverRuns.h"

#include <ostream>

#include "app/GameSession.h"
#include "platform/core/Log.h"

bool SolverRuns::Prepare(RunOptions& run, const std::string& folderPrefix, std::ostream& err) {
    if (run.dataDir.empty()) {
        Result<TemporaryFolder> folder = TemporaryFolder::Make(folderPrefix);
        if (!folder) {
            err << "heartrun: solve: cannot make a data folder for the runs\n";
            return false;
        }
        madeFolder.emplace(std::move(*folder));
        run.dataDir = madeFolder->Path();
    }
    ApplyProgramOptions(run);
    Log::SetEchoToStderr(false);
    return true;
}
