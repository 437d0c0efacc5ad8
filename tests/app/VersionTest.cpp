#include <gtest/gtest.h>

#include "app/RunBinary.h"

// The project's version as CMake knows it; the program must print the same words.
TEST(Version, TheProgramPrintsTheVersionItWasBuiltAs) {
    for (const char* option : {"--version", "--version --scene 3"}) {
        SCOPED_TRACE(option);
        const BinaryRun run = RunHeartrun(option);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, std::string("heartrun ") + HEARTRUN_PROJECT_VERSION + "\n");
    }
}
