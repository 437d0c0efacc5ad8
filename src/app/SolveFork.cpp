/*
 * Carries a callback's text out of a forked child through a pipe: the child writes and exits,
 * while the parent reads to the end and then checks how the child ended.
 */
#include "app/SolveFork.h"

#include <cerrno>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may accept only part of the bytes, so the rest is offered again from `done`.
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

std::optional<std::string> RunInCopy(const std::function<std::string()>& work) {
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    // Buffered output would otherwise be written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(ends[0]);
        const bool sent = WriteAll(ends[1], work());
        close(ends[1]);
        // No destructors and no exit hooks: the copy must not save, flush or tear down
        // anything the original still owns.
        _exit(sent ? 0 : 1);
    }
    // Must precede ReadAll: the read ends only when no write end is open, this process's own
    // included.
    close(ends[1]);
    // Read before waiting, since a child with more text than the pipe holds blocks until someone
    // reads.
    std::string bytes = ReadAll(ends[0]);
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A signal or a failed write discards even the bytes that arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return bytes;
}
