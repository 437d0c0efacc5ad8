/*
 * Starts a program with its standard streams redirected and hands the caller its process id and
 * the pipe carrying its errors.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

ChildProcess StartReadingErrors(std::vector<std::string> words) {
    ChildProcess child;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The pointers refer into the by-value words, which outlive the spawn call; the list must end
    // in null.
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, because a reader would otherwise never see end of
    // file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        child.pid = -1;
        return child;
    }
    child.errorPipe = pipeEnds[0];
    return child;
}
