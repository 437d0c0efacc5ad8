#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/TestFolder.h"

extern char** environ;

namespace {

struct Ended {
    int exitCode = -1;
    std::string log;
};

// Starts the windowed game (the offscreen driver: no display, no vsync), waits until its
// first load has been logged, sends the signal and reads the rest of its log until it ends.
Ended PlayThenSignal(const std::string& dataDir, int signal) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> words = {HEARTRUN_BINARY, "--scene", "0", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    Ended ended;
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return ended;
    }
    bool signalled = false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        ended.log.append(chunk, static_cast<std::size_t>(n));
        if (!signalled && ended.log.find("Save file not found in") != std::string::npos) {
            ::kill(pid, signal);
            signalled = true;
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

}  // namespace

// A desktop session ended by the system (logout, Ctrl+C in a terminal) is a quit: the game
// hears of it and saves before it ends.
TEST(WindowedQuit, InterruptAndTerminateSaveAndEndTheGame) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        const std::string folder = FreshTestFolder("heartrun-signal");
        const Ended ended = PlayThenSignal(folder, signal);
        EXPECT_EQ(ended.exitCode, 0) << ended.log;
        EXPECT_NE(ended.log.find("Saved"), std::string::npos) << ended.log;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Saved.data"));
        std::filesystem::remove_all(folder);
    }
}
