#include "solver/SolveFork.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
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

struct Copy {
    pid_t child = -1;
    int fd = -1;
    int index = 0;
    std::string bytes;
};

bool Start(Copy& copy, int index, const std::function<std::string(int)>& work) {
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    // Buffered output would otherwise be written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (child == 0) {
        close(ends[0]);
        const bool sent = WriteAll(ends[1], work(index));
        close(ends[1]);
        // No destructors and no exit hooks: the copy must not save, flush or tear down
        // anything the original still owns.
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    copy = Copy{child, ends[0], index, {}};
    return true;
}

std::optional<std::string> Finish(Copy& copy) {
    close(copy.fd);
    int status = 0;
    while (waitpid(copy.child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return std::move(copy.bytes);
}

}  // namespace

std::optional<std::string> RunInCopy(const std::function<std::string()>& work) {
    Copy copy;
    if (!Start(copy, 0, [&](int) { return work(); }))
        return std::nullopt;
    copy.bytes = ReadAll(copy.fd);
    return Finish(copy);
}

bool RunInCopies(int count, int jobs, const std::function<std::string(int)>& work,
                 const std::function<void(int, const std::optional<std::string>&)>& told) {
    std::vector<Copy> running;
    int next = 0;
    bool started = true;
    while (next < count || !running.empty()) {
        while (started && next < count && static_cast<int>(running.size()) < std::max(1, jobs)) {
            Copy copy;
            if (!Start(copy, next, work)) {
                started = false;
                break;
            }
            running.push_back(std::move(copy));
            ++next;
        }
        if (running.empty())
            break;
        std::vector<pollfd> watched;
        for (const Copy& copy : running)
            watched.push_back(pollfd{copy.fd, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            return false;
        for (std::size_t i = running.size(); i-- > 0;) {
            if (watched[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(running[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0) {
                running[i].bytes.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            const int index = running[i].index;
            const std::optional<std::string> bytes = Finish(running[i]);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            told(index, bytes);
        }
    }
    return started;
}
