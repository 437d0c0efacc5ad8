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

// --help wins wherever it stands, after a subcommand too, and says how to run every part.
TEST(Version, HelpAfterAnySubcommandPrintsTheUsageAndSucceeds) {
    for (const char* words : {"--help", "solve --help", "solve --scene 1 -h", "save show --help",
                              "save --help", "--scene 3 --help"}) {
        SCOPED_TRACE(words);
        const BinaryRun run = RunHeartrun(words);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out.starts_with("usage:\n")) << run.out;
        EXPECT_NE(run.out.find("heartrun solve --scene N"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("heartrun solve --scene N --players N"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
    const BinaryRun wrong = RunHeartrun("solve --helps");
    EXPECT_EQ(wrong.exitCode, 2) << "a word like --help is still refused";
}
