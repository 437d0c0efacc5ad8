#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "support/ChildProcess.h"
#include "support/TestFolder.h"

namespace {

struct Ended {
    int exitCode = -1;
    std::string log;
};

// Starts the windowed game (the offscreen driver: no display, no vsync), waits until its
// first load has been logged, sends the signal and reads the rest of its log until it ends.
Ended PlayThenSignal(const std::string& dataDir, int signal) {
    const ChildProcess child = StartReadingErrors({HEARTRUN_BINARY, "--scene", "0", "--data-dir", dataDir});
    Ended ended;
    if (child.pid < 0)
        return ended;
    bool signalled = false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(child.errorPipe, chunk, sizeof chunk);
        if (n <= 0)
            break;
        ended.log.append(chunk, static_cast<std::size_t>(n));
        if (!signalled && ended.log.find("Save file not found in") != std::string::npos) {
            ::kill(child.pid, signal);
            signalled = true;
        }
    }
    ::close(child.errorPipe);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

}  // namespace

// A desktop session ended by the system (logout, Ctrl+C in a terminal) is a quit: the game
// hears of it and saves before it ends.
TEST(WindowedQuit, EachQuitSignalSavesAndEndsTheGame) {
    const std::pair<int, const char*> signals[] = {{SIGINT, "SIGINT"},
                                                   {SIGTERM, "SIGTERM"},
                                                   {SIGHUP, "SIGHUP (a closed terminal)"},
                                                   {SIGQUIT, "SIGQUIT"}};
    for (const auto& [signal, name] : signals) {
        SCOPED_TRACE(name);
        const std::string folder = FreshTestFolder("heartrun-signal");
        const Ended ended = PlayThenSignal(folder, signal);
        EXPECT_EQ(ended.exitCode, 0) << ended.log;
        EXPECT_NE(ended.log.find("Saved"), std::string::npos) << ended.log;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Saved.data"));
        std::filesystem::remove_all(folder);
    }
}
