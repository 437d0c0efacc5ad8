/*
 * Runs the program through the shell in a new temporary folder, with its output sent to files
 * there, and reads them back into a BinaryRun that deletes the folder when it is destroyed.
 */
#include "app/RunBinary.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include "support/Commands.h"

BinaryRun::BinaryRun(BinaryRun&& other) noexcept
    : exitCode(other.exitCode),
      out(std::move(other.out)),
      err(std::move(other.err)),
      folder(std::move(other.folder)) {
    // A moved-from string may still hold its text; clearing it keeps the old value's destructor
    // from deleting the folder.
    other.folder.clear();
}

BinaryRun::~BinaryRun() {
    if (folder.empty())
        return;
    // An exception leaving a destructor would end the whole test program, so a failed removal is
    // ignored.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string FixturePath(const std::string& relative) {
    return std::string(HEARTRUN_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

BinaryRun RunHeartrun(const std::string& arguments) {
    BinaryRun run;
    std::string pattern = testing::TempDir() + "heartrun-run-XXXXXX";
    // mkdtemp writes the chosen name over the X's in pattern, so afterwards it holds the real
    // path.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder for the run";
        return run;
    }
    run.folder = pattern;
    const std::string command = std::string("cd '") + run.folder + "' && HOME='" + run.folder + "' '" +
                                HEARTRUN_BINARY + "' " + arguments + " > out.txt 2> err.txt < /dev/null";
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWholeFile(run.folder + "/out.txt");
    run.err = ReadWholeFile(run.folder + "/err.txt");
    return run;
}
